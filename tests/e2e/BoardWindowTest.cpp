// The board's commands in the real window: the preview, a right double click during a drag,
// Ctrl+C, Ctrl+T, the options dialog's difficulty, and bad files refused.
#include "PlayWindow.h"

namespace {

// The picture's colour around a point, averaged over 9 x 9 pixels: what a scaled copy shows there.
QRgb AverageColour(const std::vector<uint8_t>& bmp, QPoint at)
{
    QImage picture = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
    int red = 0, green = 0, blue = 0;
    for (int v = -4; v <= 4; ++v)
        for (int u = -4; u <= 4; ++u) {
            QRgb pixel = picture.pixel(at + QPoint(u, v));
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    return qRgb(red / 81, green / 81, blue / 81);
}

bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Ctrl+P shows the picture in the preview window at the board's corner and hides it again; a
// right double click while a piece is held turns it twice; Ctrl+C turns the stack upside down, so
// that the piece dropped on another lies under it; a key sends the piece under the pointer to the
// back; Ctrl+T draws the pieces flat. Each change shows at once, with the pointer still.
TEST_F(PlayWindowTest, PreviewsTurnsRestacksAndFlattens)
{
    StartProgram();
    ASSERT_FALSE(HasFailure());

    KeysToWindow({"ctrl+p"});
    std::vector<uint8_t> picture = ColourfulPicture();
    latest = WaitForScreen("preview-shown", [&](const QImage& image) {
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                QPoint shown(column * 60 + 30, row * 60 + 30);
                if (!Near(image.pixel(origin + shown), AverageColour(picture, shown * 512 / 240), 48))
                    return false;
            }
        return true;
    });
    KeysToWindow({"ctrl+p"});
    latest = WaitForScreen("preview-hidden", [&](const QImage& image) {
        return Mismatches(image, Piece(Id(0, 0)), expected[Id(0, 0)].place) == 0;
    });

    // Held, two right clicks in quick succession: half a turn about the held point.
    CPiece& held = Piece(Id(1, 1));
    CPiece& under = Piece(Id(0, 0));
    QPoint grab = GrabPoint(held);
    QPoint turnedGrab(held.width - grab.x(), held.height - grab.y());
    QPoint drop = expected[under.id].place + QPoint(under.width / 2, under.height / 2);
    std::vector<std::string> command;
    AddMove(command, origin + expected[held.id].place + grab);
    command.insert(command.end(), {"mousedown", "1"});
    AddMove(command, origin + drop + grab);
    command.insert(command.end(), {"click", "--repeat", "2", "--delay", "60", "3"});
    if (turnedGrab != grab)
        AddMove(command, origin + drop + turnedGrab);
    command.insert(command.end(), {"mouseup", "1"});
    AddMove(command, QPoint(kParkX, kParkY));
    Xdotool(command);
    held.rotation = 2;
    held.BuildSurface(true);
    latest = WaitForScreen("turned-twice", [&](const QImage& image) {
        return Mismatches(image, held, drop) == 0 && Mismatches(image, under, expected[under.id].place) > 0;
    });

    // Ctrl alone only starts the shortcut; C then turns the whole stack upside down, bringing the
    // lower piece to the top.
    std::optional<QPoint> visible = VisibleGrab(latest, under, expected[under.id].place);
    ASSERT_TRUE(visible.has_value());
    std::vector<std::string> reverse;
    AddMove(reverse, origin + expected[under.id].place + *visible);
    Xdotool(reverse);
    KeysToWindow({"ctrl+c"});
    latest = WaitForScreen("reversed", [&](const QImage& image) {
        return Mismatches(image, under, expected[under.id].place) == 0 && Mismatches(image, held, drop) > 0;
    });
    // Any other key over the piece on top sends it to the back again: where the two overlap, the
    // held piece shows (the rest of the stack stays reversed, so others may cover its edges).
    KeysToWindow({"a"});
    latest = WaitForScreen("sent-back-by-a-key", [&](const QImage& image) {
        int overlap = 0;
        for (int32_t v = 0; v < held.height; ++v)
            for (int32_t u = 0; u < held.width; ++u) {
                QPoint point = drop + QPoint(u, v);
                QPoint inUnder = point - expected[under.id].place;
                if (!held.Covers(u, v) || !under.Covers(inUnder.x(), inUnder.y()))
                    continue;
                ++overlap;
                if (ScreenPixel(image, point) != (0xFF000000 | held.surface->Pixels()[static_cast<size_t>(v) * held.width + u]))
                    return false;
            }
        return overlap > 100;
    });

    CPiece& corner = Piece(Id(2, 3));
    corner.BuildSurface(false);
    ASSERT_GT(Mismatches(latest, corner, expected[corner.id].place), 0) << "thick and flat pieces look alike";
    KeysToWindow({"ctrl+t"});
    latest = WaitForScreen("flat", [&](const QImage& image) {
        return Mismatches(image, corner, expected[corner.id].place) == 0;
    });
}

// The options dialog from the View menu: its slider at the right end makes the snapping distance
// 2, so a piece dropped 3 pixels off its place stays there, and one dropped 1 pixel off snaps.
TEST_F(PlayWindowTest, OptionsDialogSetsTheDifficulty)
{
    StartProgram();
    ASSERT_FALSE(HasFailure());
    QImage closed = latest;
    KeysToWindow({"alt+v"});
    latest = WaitForScreen("view-menu", [&](const QImage& image) {
        QRect strip(origin, QSize(300, 40));
        return image.copy(strip) != closed.copy(strip);
    });
    Xdotool({"key", "Down", "Down", "Down", "Return"});
    DialogOnScreen options = AwaitDialog("^設定$", 163, 136, "options");
    ASSERT_FALSE(options.id.empty());
    QRect slider = options.Control(22, 19, 100, 17);
    QImage before = latest.copy(slider);
    Click(slider.center());
    Xdotool({"key", "End"});
    latest = WaitForScreen("options-hardest", [&](const QImage& image) {
        // The handle at the right end: the slider's left half is as it was with the handle gone.
        return image.copy(slider) != before;
    });
    Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitForWindowGone("^設定$"));

    CPiece& first = Piece(Id(0, 0));
    CPiece& second = Piece(Id(0, 1));
    QPoint grab = GrabPoint(first);
    QPoint beside = PlaceBeside(first, second, expected[second.id].place);
    QPoint off = beside + QPoint(3, 0);
    Drag(expected[first.id].place + grab, off + grab);
    latest = WaitForScreen("dropped-3-off", [&](const QImage& image) { return Mismatches(image, first, off) == 0; });
    Drag(off + grab, beside + QPoint(0, 1) + grab);
    latest = WaitForScreen("dropped-1-off", [&](const QImage& image) {
        return Mismatches(image, first, beside) == 0;
    });
}

// Dropping files needs a drag source that speaks the X drop protocol, which no Debian tool offers;
// File > Open and the command line take the same path into the program.

// Files that are no progress file, through File > Open: the message, and the board as it was.
TEST_F(PlayWindowTest, BadFilesLeaveTheBoardAsItWas)
{
    // A sound progress file whose picture is gone.
    DocumentFields gone;
    gone.pictureName = "gone.bmp";
    gone.picturePath = folder.path + "gone.bmp";
    std::vector<uint8_t> lost;
    ASSERT_TRUE(StoreProgress(gone, lost));
    std::vector<uint8_t> picture = ColourfulPicture();
    struct BadFile {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cut(progress.begin(), progress.begin() + kProgressHeaderSize + 10);
    std::vector<uint8_t> noise(progress.size());
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 37 + 11);
    const BadFile kFiles[] = {
        {"empty.djs", {}},
        {"cut.djs", cut},
        {"noise.djs", noise},
        {"picture.djs", picture},
        {"lost.djs", lost},
    };
    for (const BadFile& file : kFiles)
        folder.Write(file.name, file.bytes);
    StartProgram();
    ASSERT_FALSE(HasFailure());
    QRect boardArea(origin, QSize(kBoardWidth, 818 - origin.y()));
    QImage board = latest.copy(boardArea);
    for (const BadFile& file : kFiles) {
        SCOPED_TRACE(file.name);
        ChooseInFileMenu("file-menu-" + file.name, "o");
        ChooseInFileDialog("^開く$", folder.path + file.name, "open-" + file.name);
        ASSERT_FALSE(HasFatalFailure());
        AnswerMessage("message-" + file.name);
        ASSERT_FALSE(HasFatalFailure());
        latest = WaitForScreen("after-" + file.name, [&](const QImage& image) { return image.copy(boardArea) == board; });
        EXPECT_FALSE(screen->WaitForWindow("^picture\\.bmp - Kaleidra$", 5s).empty()) << "the title changed";
    }

    // The same files dragged from another program's window and dropped on the board.
    for (const BadFile& file : kFiles) {
        SCOPED_TRACE("dropped " + file.name);
        DropOnWindow(folder.path + file.name, "drag-" + file.name);
        ASSERT_FALSE(HasFatalFailure());
        AnswerMessage("dropped-" + file.name);
        ASSERT_FALSE(HasFatalFailure());
        latest = WaitForScreen("after-drop-" + file.name, [&](const QImage& image) { return image.copy(boardArea) == board; });
        EXPECT_FALSE(screen->WaitForWindow("^picture\\.bmp - Kaleidra$", 5s).empty()) << "the title changed";
    }
}

// A file that is no progress file on the command line: the message over the empty board, which
// stays bare.
TEST_F(PlayWindowTest, BadFileOnTheCommandLineLeavesTheBoardBare)
{
    folder.Write("noise.djs", std::vector<uint8_t>(500, 0x5A));
    LaunchProgram({"noise.djs"}, "^ - Kaleidra$");
    ASSERT_FALSE(HasFatalFailure());
    AnswerMessage("message");
    ASSERT_FALSE(HasFatalFailure());
    latest = WaitForScreen("bare", [&](const QImage& image) {
        if (!FindBoardOrigin(image))
            return false;
        for (int y = 0; y < 818 - origin.y(); y += 4)
            for (int x = 0; x < kBoardWidth; x += 4)
                if (ScreenPixel(image, QPoint(x, y)) != kBoardColour)
                    return false;
        return true;
    });
    EXPECT_TRUE(screen->WaitForWindow("noise", 1s).empty()) << "the title names the refused file";
}

}  // namespace
