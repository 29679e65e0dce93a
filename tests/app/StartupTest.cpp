// The program's start-up, main window, view and document in an offscreen window.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDropEvent>
#include <QFile>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <filesystem>
#include <set>

#include <new>

#include "AppFixture.h"
#include "shell/KaleidraApp.h"
#include "shell/KaleidraView.h"
#include "shell/MainFrame.h"
#include "shell/NewPuzzleDlg.h"
#include "game/Display.h"
#include "framework/Application.h"
#include "framework/Resources.h"
#include "game/Progress.h"
#include "game/Puzzle.h"

namespace {

QString Text(const char* key)
{
    return ResourceString(QString::fromLatin1(key));
}

// A key as the keyboard sends it: the window's shortcuts see it before the view does.
void SendKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&target, static_cast<Qt::Key>(key), modifiers);
}

void SendMouse(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), target.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

// Records the keys that reach a widget.
class KeyRecorder : public QObject {
public:
    explicit KeyRecorder(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
    QList<int> keys;
};

// A point on the board over some piece, and one over none.
QPoint PointOnPiece()
{
    CPiece* piece = g_puzzle.sentinel.next;
    return {piece->CentreX(), piece->CentreY()};
}

QPoint PointOnEmptyBoard()
{
    for (int y = 2; y < g_display.height; y += 7)
        for (int x = 2; x < g_display.width; x += 7)
            if (!g_puzzle.HitTest(x, y))
                return {x, y};
    return {-1, -1};
}

}  // namespace

// The screen must be at least 800 x 600 with 15 bits per pixel; otherwise the matching message
// ends the program before any window exists.
TEST_F(AppTest, ScreenChecksAcceptOrRefuseWithTheirMessage)
{
    struct Case {
        int32_t width, height, bits;
        const char* message;  // null when accepted
    };
    const Case cases[] = {{800, 600, 16, nullptr},         {800, 600, 15, nullptr},
                          {799, 600, 32, "ScreenTooSmall"}, {800, 599, 32, "ScreenTooSmall"},
                          {1024, 768, 14, "ScreenTooFewColours"}};
    for (const Case& c : cases) {
        RunningApp running;
        running.app.screenWidth = c.width;
        running.app.screenHeight = c.height;
        running.app.screenBits = c.bits;
        ModalAnswerer answerer;
        EXPECT_EQ(running.Start(), c.message == nullptr) << c.width << "x" << c.height << "x" << c.bits;
        if (c.message) {
            EXPECT_EQ(answerer.shown, QStringList{Text(c.message)});
            EXPECT_EQ(running.app.frame, nullptr);
        } else {
            EXPECT_TRUE(answerer.shown.isEmpty());
        }
    }
}

// A first start opens the window at 0, 0, 1036 x 818 (here with the empty board and the bare
// title, having no pictures of its own), and the exit stores that placement.
TEST_F(AppTest, FirstStartPlacesTheWindowAndStoresItAtExit)
{
    {
        RunningApp running;
        ASSERT_TRUE(running.Start());
        CMainFrame& frame = *running.app.frame;
        EXPECT_EQ(frame.frameGeometry(), QRect(0, 0, 1036, 818));
        EXPECT_FALSE(frame.isMaximized());
        EXPECT_EQ(frame.windowTitle(), QStringLiteral(" - Kaleidra"));
        EXPECT_EQ(g_display.width, running.View().width());
        EXPECT_EQ(g_display.height, running.View().height());
        EXPECT_EQ(g_puzzle.sentinel.next, nullptr);
        EXPECT_TRUE(g_puzzle.ready);
        frame.move(30, 40);
        EXPECT_TRUE(frame.close());
    }
    QSettings profile(QStringLiteral("Morvanta"), QStringLiteral("Kaleidra"));
    EXPECT_EQ(profile.value(QStringLiteral("WindowRectL")).toInt(), 30);
    EXPECT_EQ(profile.value(QStringLiteral("WindowRectT")).toInt(), 40);
    EXPECT_EQ(profile.value(QStringLiteral("WindowRectR")).toInt(), 30 + 1036);
    EXPECT_EQ(profile.value(QStringLiteral("WindowRectB")).toInt(), 40 + 818);
}

// Keys of the accelerator table never reach the view, also those without a command; their
// modifier keys and every other key do, and mark the document.
TEST_F(AppTest, AcceleratorKeysNeverReachTheView)
{
    RunningApp running;
    ASSERT_TRUE(running.Start());
    // Keys go to the active window; nothing activates windows offscreen by itself.
    QApplication::setActiveWindow(running.app.frame.get());
    KeyRecorder reaching(running.View());
    const std::pair<int, Qt::KeyboardModifiers> accelerators[] = {
        {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_F6, Qt::NoModifier},     {Qt::Key_F, Qt::ControlModifier},     {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_T, Qt::ControlModifier}};
    int32_t pieceMode = g_settings.pieceMode;
    for (auto [key, modifiers] : accelerators)
        SendKey(running.View(), key, modifiers);
    EXPECT_EQ(reaching.keys, (QList<int>{Qt::Key_Control, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Control,
                                         Qt::Key_Control, Qt::Key_Control}));
    EXPECT_EQ(g_puzzle.fixation, 1u);                  // Ctrl+F
    EXPECT_EQ(g_settings.pieceMode, 1 - pieceMode);    // Ctrl+T

    CKaleidraDoc& document = running.app.kaleidraDocument;
    SendKey(running.View(), Qt::Key_A);
    EXPECT_FALSE(document.IsModified());  // nothing to change on the empty board
    std::string picture = WritePicture("pic.bmp");
    ASSERT_TRUE(g_puzzle.Start(picture.c_str(), 4, 3));
    for (int key : {Qt::Key_A, Qt::Key_Tab, Qt::Key_Space}) {
        document.SetModifiedFlag(false);
        SendKey(running.View(), key);
        EXPECT_TRUE(document.IsModified()) << key;
    }
    EXPECT_EQ(reaching.keys.mid(6), (QList<int>{Qt::Key_A, Qt::Key_A, Qt::Key_Tab, Qt::Key_Space}));
    // Alt, keys held with it and F10 belong to the menu bar; a modifier alone starts a shortcut.
    for (auto [key, modifiers] : {std::pair{Qt::Key_Alt, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::NoModifier},
                                  std::pair{Qt::Key_Q, Qt::AltModifier}, std::pair{Qt::Key_Control, Qt::NoModifier},
                                  std::pair{Qt::Key_Shift, Qt::NoModifier}}) {
        document.SetModifiedFlag(false);
        SendKey(running.View(), key, modifiers);
        EXPECT_FALSE(document.IsModified()) << key;
    }
}

// The document is marked by a left press on a piece, every right press and every key, and by
// nothing else the view receives.
TEST_F(AppTest, ViewMarksTheDocumentAsTheTableSays)
{
    std::string picture = WritePicture("pic.bmp");
    RunningApp running;
    ASSERT_TRUE(running.Start());
    ASSERT_TRUE(g_puzzle.Start(picture.c_str(), 4, 3));
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    CKaleidraView& view = running.View();
    CKaleidraDoc& document = running.app.kaleidraDocument;
    QPoint piece = PointOnPiece();
    QPoint empty = PointOnEmptyBoard();
    ASSERT_NE(g_puzzle.HitTest(piece.x(), piece.y()), nullptr);
    ASSERT_GE(empty.x(), 0);

    struct Step {
        const char* what;
        std::function<void()> act;
        bool marks;
    };
    const Step steps[] = {
        {"left press on the empty board", [&] { SendMouse(view, QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton); }, false},
        {"left release", [&] { SendMouse(view, QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton); }, false},
        {"left press on a piece", [&] { SendMouse(view, QEvent::MouseButtonPress, piece, Qt::LeftButton, Qt::LeftButton); }, true},
        {"move while dragging", [&] { SendMouse(view, QEvent::MouseMove, piece + QPoint(5, 5), Qt::NoButton, Qt::LeftButton); }, false},
        {"release of the drag", [&] { SendMouse(view, QEvent::MouseButtonRelease, piece, Qt::LeftButton, Qt::NoButton); }, false},
        {"right press", [&] { SendMouse(view, QEvent::MouseButtonPress, empty, Qt::RightButton, Qt::RightButton); }, true},
        {"right double click", [&] { SendMouse(view, QEvent::MouseButtonDblClick, piece, Qt::RightButton, Qt::RightButton); }, true},
        {"any key", [&] { SendKey(view, Qt::Key_Space); }, true},
        {"reverse depth command", [&] { running.app.frame->OnCommand(ID_REVERSE_DEPTH); }, false},
    };
    for (const Step& step : steps) {
        document.SetModifiedFlag(false);
        step.act();
        EXPECT_EQ(document.IsModified(), step.marks) << step.what;
    }
    EXPECT_EQ(g_puzzle.dragGroup, nullptr);
}

// Closing a modified game asks first; Cancel keeps the program running, with the placement and
// the play settings already copied back.
TEST_F(AppTest, CancelledCloseKeepsTheProgramWithSettingsCopied)
{
    RunningApp running;
    ASSERT_TRUE(running.Start());
    CMainFrame& frame = *running.app.frame;
    g_puzzle.snapRadius = 5;
    running.app.kaleidraDocument.SetModifiedFlag(true);
    {
        ModalAnswerer answerer(QMessageBox::Cancel);
        EXPECT_FALSE(frame.close());
        EXPECT_EQ(answerer.shown, QStringList{Text("SaveChanges").arg(QStringLiteral("KLD"))});
    }
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(g_settings.gridSize, 5);
    {
        ModalAnswerer answerer(QMessageBox::No);
        EXPECT_TRUE(frame.close());
        EXPECT_EQ(answerer.shown.size(), 1);
    }
    // An unchanged game closes without a question.
    RunningApp again;
    ASSERT_TRUE(again.Start());
    ModalAnswerer answerer;
    EXPECT_TRUE(again.app.frame->close());
    EXPECT_TRUE(answerer.shown.isEmpty());
}

// A save that fails leaves the earlier file as it was and says so; nothing is called saved.
TEST_F(AppTest, FailedSaveKeepsTheEarlierFile)
{
    RunningApp running;
    ASSERT_TRUE(running.Start());
    CKaleidraDoc& document = running.app.kaleidraDocument;
    std::string earlier = scratch.Write("game.djs", {'O', 'L', 'D'});
    document.fields.pictureName = "far.bmp";
    document.fields.picturePath = std::string(300, 'x');  // does not fit the file's path block
    document.SetModifiedFlag(true);
    ModalAnswerer answerer;
    QString target = QString::fromStdString(earlier);
    EXPECT_FALSE(document.OnSaveDocument(target, nullptr));
    EXPECT_FALSE(document.OnSaveDocument(QString::fromStdString(scratch.path + "missing/game.djs"), nullptr));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("OLD"));
    EXPECT_TRUE(document.IsModified());
    ASSERT_EQ(answerer.shown.size(), 2);
    EXPECT_EQ(answerer.shown[0], Text("SaveFailed").arg(target));
}

// A saved game opens again as it was, with the picture's name in the title, in the recent files;
// a progress file named on the command line, relative to where the program was started, opens
// once the board exists.
TEST_F(AppTest, SavedGameOpensAgainFromTheCommandLine)
{
    std::vector<uint8_t> saved;
    {
        RunningApp running;
        ASSERT_TRUE(running.Start());
        SaveNewGame(running.app.kaleidraDocument, running.app.kaleidraDocument.fields, "game.djs");
        ASSERT_TRUE(StoreProgress(running.app.kaleidraDocument.fields, saved));
        g_puzzle.CutLoadedPicture(0, 0);
    }
    // The stored working directory must not decide where a relative name points.
    QSettings(QStringLiteral("Morvanta"), QStringLiteral("Kaleidra")).setValue(QStringLiteral("Dir"), QDir::tempPath());
    QDir::setCurrent(QString::fromStdString(scratch.path));
    RunningApp running({QStringLiteral("game.djs")});
    ModalAnswerer answerer;
    ASSERT_TRUE(running.Start());
    EXPECT_TRUE(answerer.shown.isEmpty());
    EXPECT_EQ(running.app.frame->windowTitle(), QStringLiteral("pic.bmp - Kaleidra"));
    EXPECT_EQ(running.app.RecentFiles(), QStringList{QString::fromStdString(scratch.path + "game.djs")});
    std::vector<uint8_t> again;
    ASSERT_TRUE(StoreProgress(running.app.kaleidraDocument.fields, again));
    EXPECT_EQ(std::vector<uint8_t>(again.begin() + 20, again.end()), std::vector<uint8_t>(saved.begin() + 20, saved.end()));
}

// Files that are no progress file are refused with the one message; board, title and document
// stay as they were.
TEST_F(AppTest, BadFilesAreRefusedWithTheBoardUnchanged)
{
    RunningApp running;
    ASSERT_TRUE(running.Start());
    CKaleidraDoc& document = running.app.kaleidraDocument;
    document.SetModifiedFlag(false);
    std::vector<uint8_t> damaged(kProgressHeaderSize + kPicturePathSize + 3, 0xFF);
    const std::string paths[] = {scratch.path + "missing.djs", scratch.path, scratch.Write("empty.djs", {}),
                                 scratch.Write("damaged.djs", damaged), WritePicture("picture.djs")};
    for (const std::string& path : paths) {
        ModalAnswerer answerer;
        EXPECT_FALSE(running.app.OpenDocumentFile(QString::fromStdString(path))) << path;
        EXPECT_EQ(answerer.shown, QStringList{QString::fromUtf8(kProgressOpenFailed)}) << path;
        EXPECT_EQ(g_puzzle.sentinel.next, nullptr);
        EXPECT_TRUE(document.GetPathName().isEmpty());
        EXPECT_EQ(running.app.frame->windowTitle(), QStringLiteral(" - Kaleidra"));
    }
    EXPECT_TRUE(running.app.RecentFiles().isEmpty());
}

// Files dropped on the window open one after the other as progress files; what is no progress
// file (here a folder) is refused with the message.
TEST_F(AppTest, DroppedFilesOpenAsProgressFiles)
{
    RunningApp running;
    ASSERT_TRUE(running.Start());
    CKaleidraDoc& document = running.app.kaleidraDocument;
    QString saved = SaveNewGame(document, document.fields, "game.djs");
    g_puzzle.CutLoadedPicture(0, 0);
    document.fields = DocumentFields();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(scratch.path)), QUrl::fromLocalFile(saved)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    ModalAnswerer answerer;
    QApplication::sendEvent(running.app.frame.get(), &enter);
    QApplication::sendEvent(running.app.frame.get(), &drop);
    QApplication::processEvents();
    EXPECT_EQ(answerer.shown, QStringList{QString::fromUtf8(kProgressOpenFailed)});
    EXPECT_EQ(running.app.frame->windowTitle(), QStringLiteral("pic.bmp - Kaleidra"));
    EXPECT_NE(g_puzzle.sentinel.next, nullptr);
}

// A first start plays at once: a 48-piece puzzle of the first own picture by name at 800 x 600,
// not modified and with no file, and the own pictures are where the picture dialogs open.
TEST_F(AppTest, FirstStartPlaysTheFirstOwnPicture)
{
    std::string folder = scratch.path + "pictures/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    WritePicture("pictures/b.bmp");
    WritePicture("pictures/a.bmp");
    scratch.Write("pictures/0.txt", {'n', 'o'});
    RunningApp running;
    running.app.ownPictures = QString::fromStdString(folder);
    ModalAnswerer answerer;
    ASSERT_TRUE(running.Start());
    EXPECT_TRUE(answerer.shown.isEmpty());
    CKaleidraDoc& document = running.app.kaleidraDocument;
    EXPECT_EQ(running.app.frame->windowTitle(), QStringLiteral("a.bmp - Kaleidra"));
    EXPECT_EQ(document.fields.picturePath, folder + "a.bmp");
    EXPECT_EQ(g_puzzle.columns, 8);
    EXPECT_EQ(g_puzzle.rows, 6);
    EXPECT_EQ(g_pictureWidth, 800);
    EXPECT_EQ(g_pictureHeight, 600);
    EXPECT_NE(g_puzzle.sentinel.next, nullptr);
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.GetPathName().isEmpty());
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(QString::fromStdString(folder)).canonicalFilePath());
}

// A saved game joins the recent files, and a later start continues it while it is there; with
// "--empty" the board starts empty, and a game gone since gives the first own picture's puzzle.
TEST_F(AppTest, LaterStartContinuesTheLastSavedGame)
{
    std::string folder = scratch.path + "pictures/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    WritePicture("pictures/a.bmp");
    QString game;
    {
        RunningApp running;
        ASSERT_TRUE(running.Start());
        game = SaveNewGame(running.app.kaleidraDocument, running.app.kaleidraDocument.fields, "game.djs");
        EXPECT_EQ(running.app.RecentFiles(), QStringList{game});
    }
    struct Case {
        QStringList arguments;
        bool gameRemoved;
        const char* title;
    };
    const Case cases[] = {{{}, false, "pic.bmp - Kaleidra"},
                          {{QStringLiteral("--empty")}, false, " - Kaleidra"},
                          {{}, true, "a.bmp - Kaleidra"}};
    for (const Case& c : cases) {
        g_puzzle.CutLoadedPicture(0, 0);
        if (c.gameRemoved)
            QFile::remove(game);
        RunningApp running(c.arguments);
        running.app.ownPictures = QString::fromStdString(folder);
        ModalAnswerer answerer;
        ASSERT_TRUE(running.Start());
        EXPECT_TRUE(answerer.shown.isEmpty()) << c.title;
        EXPECT_EQ(running.app.frame->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(running.app.kaleidraDocument.GetPathName(), c.title[0] == 'p' ? game : QString()) << c.title;
    }

    // A game that is there but no longer opens says so once, then leaves the recent files.
    scratch.Write("game.djs", {'b', 'a', 'd'});
    for (int start = 0; start < 2; ++start) {
        g_puzzle.CutLoadedPicture(0, 0);
        RunningApp running;
        running.app.ownPictures = QString::fromStdString(folder);
        ModalAnswerer answerer;
        ASSERT_TRUE(running.Start());
        EXPECT_EQ(answerer.shown.size(), start == 0 ? 1 : 0);
        EXPECT_EQ(running.app.frame->windowTitle(), QStringLiteral("a.bmp - Kaleidra"));
    }
}

// A new puzzle that memory runs out for gives the out-of-memory message, the empty board and an
// untitled document without a picture; the next new puzzle starts as usual.
TEST_F(AppTest, NewPuzzleWithoutMemoryLeavesTheEmptyBoard)
{
    // A shell whose preview cannot get memory for the picture it is handed.
    class COutOfMemoryShell : public CShell {
    public:
        void CursorPosition(int32_t& x, int32_t& y) override { x = y = 0; }
        bool IsMainWindowMinimised() override { return false; }
        void PlaySnapSound() override {}
        void ShowPreviewPicture(const std::string&) override { throw std::bad_alloc(); }
        DocumentFields* ActiveDocument() override { return nullptr; }
        void ShowCompletion(const std::string&, int32_t) override {}
    };
    const QString picture = QString::fromStdString(WritePicture("pic.bmp"));
    RunningApp running;
    ASSERT_TRUE(running.Start());
    CKaleidraDoc& document = running.app.kaleidraDocument;
    ASSERT_EQ(document.StartPuzzle(picture, QStringLiteral("pic.bmp"), 4, 3, 512, 384), QString());
    ASSERT_NE(g_puzzle.sentinel.next, nullptr);

    CShell& appShell = Shell();
    COutOfMemoryShell outOfMemory;
    InstallShell(&outOfMemory);
    const QString failure = document.StartPuzzle(picture, QStringLiteral("pic.bmp"), 4, 3, 512, 384);
    InstallShell(&appShell);
    EXPECT_EQ(failure, QString::fromUtf8(kOutOfMemory));
    EXPECT_EQ(g_puzzle.sentinel.next, nullptr);
    EXPECT_TRUE(document.fields.pictureName.empty());
    EXPECT_TRUE(document.fields.picturePath.empty());
    EXPECT_EQ(document.GetTitle(), running.app.documentTemplate.newName);

    EXPECT_EQ(document.StartPuzzle(picture, QStringLiteral("pic.bmp"), 4, 3, 512, 384), QString());
    EXPECT_NE(g_puzzle.PieceById(0x203), nullptr);
}

// A progress file whose name is no valid UTF-8 (byte 0xFF), named on the command line relative to
// where the program was started, opens from its very bytes, and saving writes back to that file.
TEST_F(AppTest, CommandLineFileWithAnyBytesInItsName)
{
    const std::string name = "g\xFF\xC3(ame.djs";
    std::vector<uint8_t> saved;
    {
        RunningApp running;
        ASSERT_TRUE(running.Start());
        SaveNewGame(running.app.kaleidraDocument, running.app.kaleidraDocument.fields, "plain.djs");
        ASSERT_TRUE(StoreProgress(running.app.kaleidraDocument.fields, saved));
        g_puzzle.CutLoadedPicture(0, 0);
    }
    scratch.Write(name, saved);
    QFile::remove(QString::fromStdString(scratch.path + "plain.djs"));
    QDir::setCurrent(QString::fromStdString(scratch.path));
    std::string program = "kaleidra";
    std::string argument = name;
    char* argv[] = {program.data(), argument.data(), nullptr};

    RunningApp running(CommandLineArguments(2, argv));
    ModalAnswerer answerer;
    ASSERT_TRUE(running.Start());
    EXPECT_TRUE(answerer.shown.isEmpty());
    CKaleidraDoc& document = running.app.kaleidraDocument;
    EXPECT_EQ(running.app.frame->windowTitle().toStdString(), "pic.bmp - Kaleidra");
    EXPECT_EQ(EncodeFileName(document.GetPathName()), scratch.path + name);
    document.SetModifiedFlag(true);
    EXPECT_TRUE(document.DoFileSave(nullptr));
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{name, "pic.bmp"}));
}

// New runs the new-puzzle dialog: Cancel leaves the puzzle, the picture size and the document as
// they were; OK starts a puzzle of the chosen picture at the chosen size and grid (a portrait
// size exchanging columns and rows).
TEST_F(AppTest, NewPuzzleStartsWhatTheDialogHandsBack)
{
    const QString picture = QString::fromStdString(WritePicture("sea.bmp"));
    RunningApp running;
    ASSERT_TRUE(running.Start());
    CKaleidraDoc& document = running.app.kaleidraDocument;
    ASSERT_EQ(document.StartPuzzle(picture, QStringLiteral("sea.bmp"), 4, 3, 512, 384), QString());
    const std::string startedPath = document.fields.picturePath;
    {
        ModalAnswerer answerer;
        EXPECT_FALSE(document.OnNewDocument());
        EXPECT_EQ(answerer.shown.size(), 1);
    }
    EXPECT_EQ(g_pictureWidth, 512);
    EXPECT_EQ(g_pictureHeight, 384);
    EXPECT_EQ(g_puzzle.columns, 4);
    EXPECT_EQ(g_puzzle.rows, 3);
    EXPECT_NE(g_puzzle.PieceById(0x203), nullptr);
    EXPECT_EQ(document.fields.picturePath, startedPath);

    // Chooses 600 x 800 and the 8 : 6 grid in the dialog once it is up, and presses OK.
    QTimer chooser;
    chooser.setInterval(5);
    QObject::connect(&chooser, &QTimer::timeout, [&picture] {
        auto* dialog = qobject_cast<CNewPuzzleDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->Item<QComboBox>(1016)->setCurrentIndex(9);
        dialog->Item<QListWidget>(1000)->setCurrentRow(1);
        dialog->Item<QLineEdit>(1017)->setText(picture);
        dialog->Item<QPushButton>(IDOK)->click();
    });
    chooser.start();
    EXPECT_TRUE(document.OnNewDocument());
    chooser.stop();
    EXPECT_EQ(g_pictureWidth, 600);
    EXPECT_EQ(g_pictureHeight, 800);
    EXPECT_EQ(g_puzzle.columns, 6);
    EXPECT_EQ(g_puzzle.rows, 8);
    EXPECT_NE(g_puzzle.PieceById(0x705), nullptr);
    EXPECT_EQ(document.fields.pictureName, "sea.bmp");
    EXPECT_EQ(document.GetTitle(), QStringLiteral("sea"));
}
