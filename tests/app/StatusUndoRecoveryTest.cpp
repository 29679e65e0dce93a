// The status bar, undo and redo through the window, the table's colour, and the recovery copy:
// written, removed on every way a game ends, and offered back at the next start.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "AppFixture.h"
#include "framework/Resources.h"
#include "game/Display.h"
#include "game/History.h"
#include "game/Progress.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "shell/KaleidraApp.h"
#include "shell/KaleidraView.h"
#include "shell/MainFrame.h"
#include "shell/OptionsDlg.h"
#include "shell/RecoveryCopy.h"

namespace {

// A point where a click takes the top piece.
QPoint OnTopPiece()
{
    const CPiece* piece = g_puzzle.sentinel.next;
    for (int32_t at = 0; at < piece->width * piece->height; ++at)
        if (piece->Covers(at % piece->width, at / piece->width))
            return QPoint(piece->x + at % piece->width, piece->y + at / piece->width);
    return {};
}

// Picks up the top piece and drops it elsewhere, as the view's handlers do.
void MoveTopPiece(RunningApp& running, int32_t dx)
{
    QPoint at = OnTopPiece();
    ASSERT_TRUE(g_puzzle.PickUp(at.x(), at.y()));
    running.Document().SetModifiedFlag(true);
    for (CPiece* held = g_puzzle.dragGroup; held; held = held->next)
        held->x += dx;
    g_puzzle.Drop();
    running.Frame().view->onBoardChanged();
}

std::vector<uint8_t> Store(RunningApp& running)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(StoreProgress(running.Document().fields, bytes));
    return bytes;
}

}  // namespace

class PlayAidsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        FixClock(2'000'000);
    }
    void TearDown() override
    {
        ReleaseClock();
        g_history.Clear();
        AppTest::TearDown();
    }
    // A running program with a new 4 x 3 puzzle of "pic.bmp".
    void StartWithPuzzle(RunningApp& running)
    {
        ASSERT_TRUE(running.Start());
        std::string picture = WritePicture("pic.bmp");
        ASSERT_TRUE(running.Document()
                        .StartPuzzle(QString::fromStdString(picture), QStringLiteral("pic.bmp"), 4, 3, 512, 384)
                        .isEmpty());
    }
    // Whether the copy is there once the writes asked for are done.
    static bool CopyExists(RunningApp& running)
    {
        if (running.app.recovery)
            running.app.recovery->Flush();
        return FileExists(CRecoveryCopy::CopyPath());
    }
};

// The status bar's text: the completion dialog's time, then the largest group of all pieces and
// the groups left, thousands grouped; nothing for an empty board.
TEST_F(PlayAidsTest, StatusTextShowsTimeAndProgress)
{
    struct Case {
        int64_t elapsed;
        Standing standing;
        const char* text;
    };
    const Case cases[] = {
        {0, {0, 0, 0}, ""},
        {59, {12, 1, 12}, "0時間 00分 59秒　　1 / 12 · 12 組"},
        {3725, {4800, 1234, 312}, "1時間 02分 05秒　　1,234 / 4,800 · 312 組"},
        {36000, {4800, 4800, 1}, "10時間 00分 00秒　　4,800 / 4,800 · 1 組"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusText(c.elapsed, c.standing), QString::fromUtf8(c.text)) << c.elapsed;
}

// The running window counts the time and the joins as the player plays, and the View menu shows
// the bar (the view then gives up its height) and hides it again; the choice is kept in the settings.
TEST_F(PlayAidsTest, StatusBarFollowsThePlayAndCanBeHidden)
{
    RunningApp running;
    StartWithPuzzle(running);
    ASSERT_FALSE(HasFatalFailure());
    CMainFrame& frame = running.Frame();
    frame.UpdateStatus();
    EXPECT_EQ(frame.statusText->text(), QString::fromUtf8("0時間 00分 00秒　　1 / 12 · 12 組"));

    // Two neighbours put in place beside each other.
    CPiece* first = g_puzzle.PieceById(0);
    CPiece* second = g_puzzle.PieceById(1);
    second->rotation = first->rotation;
    second->BuildSurface(true);
    int32_t dx = 0, dy = 0;
    second->SnapOffset(*first, 10000, dx, dy);
    second->x += dx;
    second->y += dy;
    g_puzzle.JoinWithBoard(*second);
    FixClock(2'000'000 + 75);
    frame.view->onBoardChanged();
    EXPECT_EQ(frame.statusText->text(), QString::fromUtf8("0時間 01分 15秒　　2 / 12 · 11 組"));

    ASSERT_FALSE(frame.statusBar()->isVisible());
    int hiddenHeight = frame.view->height();
    frame.OnCommand(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_EQ(g_settings.statusBar, 1);
    EXPECT_LT(frame.view->height(), hiddenHeight);
    EXPECT_EQ(g_display.height, frame.view->height());
    frame.OnCommand(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(frame.statusBar()->isVisible());
    EXPECT_EQ(g_settings.statusBar, 0);
    EXPECT_EQ(frame.view->height(), hiddenHeight);
}

// Undo and redo from the Edit menu and their keys: greyed while there is nothing to undo or redo,
// and the progress file after undo and redo is the one of before the undo, byte for byte.
TEST_F(PlayAidsTest, UndoAndRedoFromTheMenuAndKeys)
{
    RunningApp running;
    StartWithPuzzle(running);
    ASSERT_FALSE(HasFatalFailure());
    CMainFrame& frame = running.Frame();
    EXPECT_FALSE(frame.IsCommandEnabled(ID_EDIT_UNDO));
    EXPECT_FALSE(frame.IsCommandEnabled(ID_EDIT_REDO));

    std::vector<uint8_t> start = Store(running);
    MoveTopPiece(running, 40);
    ASSERT_FALSE(HasFatalFailure());
    MoveTopPiece(running, 60);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<uint8_t> moved = Store(running);
    EXPECT_TRUE(frame.IsCommandEnabled(ID_EDIT_UNDO));
    EXPECT_FALSE(frame.IsCommandEnabled(ID_EDIT_REDO));

    running.Document().SetModifiedFlag(false);
    // Keys go to the active window; nothing activates windows offscreen by itself.
    QApplication::setActiveWindow(&frame);
    QTest::keyClick(frame.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(running.Document().IsModified());
    EXPECT_TRUE(frame.IsCommandEnabled(ID_EDIT_REDO));
    frame.OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Store(running), start);
    EXPECT_FALSE(frame.IsCommandEnabled(ID_EDIT_UNDO));
    QTest::keyClick(frame.view, Qt::Key_Y, Qt::ControlModifier);
    frame.OnCommand(ID_EDIT_REDO);
    EXPECT_EQ(Store(running), moved);
    EXPECT_FALSE(frame.IsCommandEnabled(ID_EDIT_REDO));
}

// The options dialog offers the table colours, green first and as today; the one chosen colours
// the table at once and is kept in the settings.
TEST_F(PlayAidsTest, OptionsChooseTheTableColour)
{
    RunningApp running;
    StartWithPuzzle(running);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(g_puzzle.boardColour, 0x7F00u);
    {
        COptionsDlg dialog;
        dialog.InitDialog();
        auto* colours = dialog.Item<QComboBox>(1012);
        ASSERT_EQ(colours->count(), kBoardColours);
        EXPECT_EQ(colours->currentIndex(), 0);
        colours->setCurrentIndex(2);
        dialog.Item<QPushButton>(IDOK)->click();
    }
    EXPECT_EQ(g_settings.boardColour, 2);
    EXPECT_EQ(g_puzzle.boardColour, 0x5C3D22u);
    EXPECT_EQ(g_display.backBuffer->Pixels()[0], 0x5C3D22u);
    {
        COptionsDlg dialog;
        dialog.InitDialog();
        EXPECT_EQ(dialog.Item<QComboBox>(1012)->currentIndex(), 2);
        dialog.Item<QComboBox>(1012)->setCurrentIndex(0);
        dialog.Item<QPushButton>(IDOK)->click();
    }
    EXPECT_EQ(g_puzzle.boardColour, 0x7F00u);
}

// The copy is written only with unsaved changes and never while a group is held (the drop then
// writes it), and holds the game as a save would.
TEST_F(PlayAidsTest, RecoveryCopyWaitsForTheDrop)
{
    RunningApp running;
    StartWithPuzzle(running);
    ASSERT_FALSE(HasFatalFailure());
    CRecoveryCopy& recovery = *running.app.recovery;
    EXPECT_FALSE(recovery.Write());  // nothing unsaved
    EXPECT_FALSE(CopyExists(running));

    QPoint at = OnTopPiece();
    ASSERT_TRUE(g_puzzle.PickUp(at.x(), at.y()));
    running.Document().SetModifiedFlag(true);
    EXPECT_FALSE(recovery.Write());
    EXPECT_FALSE(CopyExists(running));
    g_puzzle.Drop();
    recovery.NoteChange();
    ASSERT_TRUE(CopyExists(running));
    std::vector<uint8_t> copy;
    ASSERT_TRUE(ReadWholeFile(CRecoveryCopy::CopyPath(), copy, 1 << 20));
    EXPECT_EQ(copy, Store(running));
    EXPECT_FALSE(FileExists(CRecoveryCopy::NamePath()));  // never saved: no name beside it
}

// Every way a game ends removes its copy: a save, the save question answered Yes or No, a new
// game, a loaded game, and closing the window; the question cancelled keeps it.
TEST_F(PlayAidsTest, RecoveryCopyGoesWithEveryEnding)
{
    struct Case {
        const char* ending;
        std::function<void(RunningApp&, const QString&)> end;
        bool kept;
    };
    const Case cases[] = {
        {"save", [](RunningApp& r, const QString& path) { EXPECT_TRUE(r.Document().OnSaveDocument(path, nullptr)); }, false},
        {"question answered Yes", [](RunningApp& r, const QString&) {
             ModalAnswerer answerer(QMessageBox::Yes);
             EXPECT_TRUE(r.Document().SaveModified(nullptr));
         }, false},
        {"question answered No", [](RunningApp& r, const QString&) {
             ModalAnswerer answerer(QMessageBox::No);
             EXPECT_TRUE(r.Document().SaveModified(nullptr));
         }, false},
        {"question cancelled", [](RunningApp& r, const QString&) {
             ModalAnswerer answerer(QMessageBox::Cancel);
             EXPECT_FALSE(r.Document().SaveModified(nullptr));
         }, true},
        {"new game", [this](RunningApp& r, const QString&) {
             EXPECT_TRUE(r.Document()
                             .StartPuzzle(QString::fromStdString(WritePicture("other.bmp")), QStringLiteral("other.bmp"), 4,
                                          3, 512, 384)
                             .isEmpty());
         }, false},
        {"loaded game", [](RunningApp& r, const QString& path) {
             EXPECT_TRUE(r.Document().OnOpenDocument(path, nullptr));
         }, false},
        {"window closed, answered No", [](RunningApp& r, const QString&) {
             ModalAnswerer answerer(QMessageBox::No);
             EXPECT_TRUE(r.Frame().close());
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        RunningApp running;
        StartWithPuzzle(running);
        ASSERT_FALSE(HasFatalFailure());
        // A saved game of its own, so that Yes saves without a file dialog.
        QString path = QString::fromStdString(scratch.path + "game.djs");
        ASSERT_TRUE(running.Document().OnSaveDocument(path, nullptr));
        MoveTopPiece(running, 50);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(running.app.recovery->Write());
        ASSERT_TRUE(CopyExists(running));
        std::vector<uint8_t> name;
        ASSERT_TRUE(ReadWholeFile(CRecoveryCopy::NamePath(), name, 4096));
        EXPECT_EQ(std::string(name.begin(), name.end()), path.toStdString());
        c.end(running, path);
        EXPECT_EQ(CopyExists(running), c.kept);
        EXPECT_EQ(FileExists(CRecoveryCopy::NamePath()), c.kept);
        // The next start must not find it.
        running.app.recovery->Remove();
        running.Document().SetModifiedFlag(false);
    }
}

// At the next start the copy is offered back: Yes restores the game as it was, unsaved and under
// its own file's name, with a fresh history; No removes the copy and starts as usual.
TEST_F(PlayAidsTest, StartOffersTheCopyBack)
{
    std::vector<uint8_t> played;
    QString path = QString::fromStdString(scratch.path + "game.djs");
    {
        RunningApp running;
        StartWithPuzzle(running);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(running.Document().OnSaveDocument(path, nullptr));
        MoveTopPiece(running, 50);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(running.app.recovery->Write());
        played = Store(running);
        // The run ends without its exit: as when killed.
        running.app.recovery->Flush();
        running.initialised = false;
        running.app.kaleidraDocument.recovery = nullptr;
        running.app.recovery.reset();
        g_puzzle.CutLoadedPicture(0, 0);
    }
    ASSERT_TRUE(FileExists(CRecoveryCopy::CopyPath()));
    {
        RunningApp running;
        ModalAnswerer answerer(QMessageBox::Yes);
        ASSERT_TRUE(running.Start());
        EXPECT_EQ(answerer.shown, QStringList{ResourceString(QStringLiteral("RestoreGame"))});
        EXPECT_EQ(Store(running), played);
        EXPECT_TRUE(running.Document().IsModified());
        EXPECT_EQ(running.Document().GetPathName(), path);
        EXPECT_EQ(running.Frame().windowTitle(), QStringLiteral("pic.bmp - Kaleidra"));
        EXPECT_FALSE(g_history.CanUndo());
        // Still unsaved, so still kept.
        EXPECT_TRUE(CopyExists(running));
        running.initialised = false;
        running.app.kaleidraDocument.recovery = nullptr;
        running.app.recovery.reset();
        g_puzzle.CutLoadedPicture(0, 0);
    }
    {
        RunningApp running;
        ModalAnswerer answerer(QMessageBox::No);
        ASSERT_TRUE(running.Start());
        EXPECT_EQ(answerer.shown.size(), 1);
        EXPECT_FALSE(CopyExists(running));
        EXPECT_FALSE(running.Document().IsModified());
    }
}

// A second run, while the first keeps its copy, keeps none: it neither offers the first run's
// copy back, nor writes over it, nor removes it when its own game ends.
TEST_F(PlayAidsTest, SecondRunLeavesTheFirstRunsCopyAlone)
{
    // The first run's copy of its game, and its hold on it.
    std::string copy = CRecoveryCopy::CopyPath();
    ASSERT_FALSE(copy.empty());
    const std::vector<uint8_t> firstGame{'f', 'i', 'r', 's', 't'};
    ASSERT_TRUE(WriteFileReplacing(copy, firstGame.data(), firstGame.size()));
    int firstRun = HoldLock(CRecoveryCopy::LockPath());
    ASSERT_GE(firstRun, 0);
    {
        RunningApp running;
        ModalAnswerer answerer(QMessageBox::No);
        StartWithPuzzle(running);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(answerer.shown.isEmpty()) << "the first run's copy was offered";
        EXPECT_EQ(running.app.recovery, nullptr);
        MoveTopPiece(running, 50);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(running.Frame().close());
    }
    std::vector<uint8_t> kept;
    EXPECT_TRUE(ReadWholeFile(copy, kept, 1 << 20));
    EXPECT_EQ(kept, firstGame);

    // Once the first run has ended, the next one offers the copy it left.
    ReleaseLock(firstRun);
    RunningApp next;
    ModalAnswerer answerer(QMessageBox::No);
    ASSERT_TRUE(next.Start());
    EXPECT_EQ(answerer.shown, QStringList{ResourceString(QStringLiteral("RestoreGame"))});
    ASSERT_NE(next.app.recovery, nullptr);
    EXPECT_FALSE(CopyExists(next));
}
