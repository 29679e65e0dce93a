// Nothing lost on a crash: the real program killed in the middle of a game offers the game back at
// its next start, pieces where they were dropped, under the game's own file; and the status bar
// shows the time and progress below the board.
#include "PlayWindow.h"

namespace {

// The status bar: the rows of the window below the board, in the face of the window.
QRect StatusBarArea(const QImage& image, QPoint origin)
{
    int bottom = 818 - 1;
    int top = bottom;
    while (top > origin.y() && image.pixel(2, top) != kBoardColour)
        --top;
    return QRect(0, top + 1, kBoardWidth, bottom - top);
}

}  // namespace

TEST_F(PlayWindowTest, AKilledGameIsOfferedBackAtTheNextStart)
{
    // The player has turned the status bar on.
    std::filesystem::create_directories(folder.path + "home/config/Morvanta");
    std::ofstream(folder.path + "home/config/Morvanta/Kaleidra.conf") << "[General]\nStatusBar=1\n";
    StartProgram();
    if (HasFatalFailure() || HasFailure())
        return;
    // The status bar under the board, kept among the artefacts.
    QRect bar = StatusBarArea(latest, origin);
    EXPECT_GT(bar.height(), 10);
    EXPECT_LT(bar.height(), 60);
    // Its text: dark pixels on the bar's light face.
    latest = WaitForScreen("01-status-bar", [&](const QImage& image) {
        int dark = 0;
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            for (int x = 0; x < 400; ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark > 50;
    });
    latest.copy(bar).save(QString::fromStdString(artefacts + "status-bar.png"));

    CPiece& first = Piece(Id(0, 0));
    QPoint grab = GrabPoint(first);
    QPoint start = expected[first.id].place;
    QPoint away(kBoardWidth - 20 - first.width, 40);
    ASSERT_EQ(Covered(latest, first, away), 0) << "the place the piece is dragged to is not bare board";
    Drag(start + grab, away + grab);
    latest = WaitForScreen("02-dragged", [&](const QImage& image) {
        return Mismatches(image, first, away) == 0 && Covered(image, first, start) == 0;
    });
    expected[first.id].place = away;

    // A few seconds after the change the copy is in the state folder, with the piece moved.
    std::string copy = home + "state/kaleidra/recovery.djs";
    ASSERT_TRUE(WaitForFile(copy)) << "no recovery copy";
    std::vector<uint8_t> bytes;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!(ReadWholeFile(copy, bytes, 1 << 20) && ReadRecords(bytes)[first.id].place == away) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(ReadRecords(bytes)[first.id].place, away);

    // Killed, as by a crash or a lost power: nothing of the program's own ending runs.
    program.Kill();
    EXPECT_TRUE(FileExists(copy));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(ReadWholeFile(progressPath, saved, 1 << 20));
    ASSERT_EQ(saved, progress) << "the game's own file changed without a save";

    // The next start asks first; Return answers はい.
    LaunchProgram({"game.djs"}, "Kaleidra$");
    ASSERT_FALSE(HasFatalFailure());
    AnswerMessage("03-restore-offer");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(screen->WaitForWindow("^picture\\.bmp - Kaleidra$", 20s, &program).empty());
    latest = WaitForScreen("04-restored", [this](const QImage& image) { return ShowsEveryPiece(image); });
    ASSERT_FALSE(HasFailure());

    // The restored game is the game's own file, unsaved: a save writes it there and lets go of
    // the copy; leaving then asks nothing.
    KeysToWindow({"ctrl+s"});
    std::vector<uint8_t> written = WaitForFileChange(progress);
    ASSERT_FALSE(written.empty()) << "the save did not reach the game's file";
    EXPECT_EQ(ReadRecords(written)[first.id].place, away);
    deadline = std::chrono::steady_clock::now() + 10s;
    while (FileExists(copy) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(FileExists(copy)) << "the copy outlived the save";
    LeaveThroughFileMenu("05-leave", false);
}
