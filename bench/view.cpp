// Speed of the real board view, offscreen, in a 1920 x 1080 view with the largest puzzle (80 x 60
// pieces): one mouse-move frame (the view's move handler, Tick, the present into the widget and the
// widget's paint) while one piece and while half the puzzle is dragged, on a table of the view's
// size at 100 % and on the puzzle's own 3200 x 2400 table at fit; a zoom step and the fit after a
// resize on that table. And the peak memory of the real program with that puzzle open in a
// 1920 x 1080 view of a virtual X screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QSettings>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <unistd.h>
#include <string>
#include <vector>

#include "../tests/support/BmpWriter.h"
#include "../tests/support/ScratchFolder.h"
#include "../tests/support/VirtualScreen.h"
#include "LargestPuzzle.h"
#include "shell/KaleidraView.h"
#include "image/Services.h"
#include "game/Display.h"
#include "platform/Files.h"
#include "game/Progress.h"
#include "game/Puzzle.h"
#include "game/Shell.h"
#include "game/Table.h"
#include "shell/TableScaler.h"
#include "shell/ViewTransform.h"

namespace {

using namespace std::chrono_literals;

constexpr int kBoardWidth = 1920;
constexpr int kBoardHeight = 1080;

// The shell as the program's: the cursor is where the view's last mouse event put it.
class CViewShell : public CShell {
public:
    explicit CViewShell(CKaleidraView& view) : view(view) {}
    void CursorPosition(int32_t& x, int32_t& y) override
    {
        x = view.CursorPosition().x();
        y = view.CursorPosition().y();
    }
    bool IsMainWindowMinimised() override { return view.window()->isMinimized(); }
    void PlaySnapSound() override {}
    void ShowPreviewPicture(const std::string&) override {}
    DocumentFields* ActiveDocument() override { return &document; }
    void ShowCompletion(const std::string&, int32_t) override {}
    DocumentFields document;

private:
    CKaleidraView& view;
};

// Counts the paints the view receives, to show that every frame paints once.
class CPaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int64_t paints = 0;
};

// The view as the program's board: shown at 1920 x 1080, the display on it, ready to play.
struct BoardView {
    CKaleidraView view;
    CViewShell shell{view};
    CPaintCounter paintCounter;

    BoardView()
    {
        view.resize(kBoardWidth, kBoardHeight);
        view.show();
        QCoreApplication::processEvents();
        view.installEventFilter(&paintCounter);
        InstallShell(&shell);
        g_display.InitWindowed(&view);
        g_display.SetActive(true);
        g_puzzle.snapRadius = 8;
        g_puzzle.ComputeBoardColour();
        g_puzzle.SetReady();
    }
    ~BoardView()
    {
        InstallShell(nullptr);
        g_display.ReleaseAll();
    }

    // Sends the view a mouse event at the board point, the left button held (or, for a release,
    // just let go).
    void Send(QEvent::Type type, QPoint at)
    {
        Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(view.mapToGlobal(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
};

BoardView& Board()
{
    static BoardView board;
    return board;
}

// A new largest puzzle, scattered over the board as a new game's pieces are: on a table of the
// view's size, or on the table the program chooses for it; false when the board does not have
// the size.
bool StartLargestPuzzle(benchmark::State& state, bool ownTable = false)
{
    if (Board().view.size() != QSize(kBoardWidth, kBoardHeight)) {
        state.SkipWithError("the view is not 1920 x 1080");
        return false;
    }
    g_pictureWidth = 1600;
    g_pictureHeight = 1200;
    if (ownTable ? !SetUpTableForPuzzle() : !g_display.InitWindowed(&Board().view)) {
        state.SkipWithError("no table");
        return false;
    }
    g_display.SetActive(true);
    QSize expected = ownTable ? QSize(3200, 2400) : QSize(kBoardWidth, kBoardHeight);
    if (QSize(g_display.width, g_display.height) != expected) {
        state.SkipWithError("the table does not have its size");
        return false;
    }
    g_puzzle.seed = 20240601;
    g_puzzle.Start(LargestPicturePath().c_str(), kLargestColumns, kLargestRows);
    g_puzzle.ShuffleDepth();
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    Board().shell.document.pictureName = "picture.bmp";
    Board().shell.document.picturePath = LargestPicturePath();
    // The view takes the table: 100 % for a table of its size, fit for the puzzle's own.
    g_display.Present();
    QCoreApplication::processEvents();
    return true;
}

// A view point whose table point is an opaque pixel of the piece; false when there is none.
bool ViewPointOn(const CPiece& piece, const CViewTransform& transform, QPoint& at)
{
    for (int32_t v = 0; v < piece.height; ++v)
        for (int32_t u = 0; u < piece.width; ++u) {
            QPoint view = QPoint(static_cast<int>(std::ceil((piece.x + u) * transform.Zoom())),
                                 static_cast<int>(std::ceil((piece.y + v) * transform.Zoom()))) -
                          transform.Scroll();
            QPoint table = transform.ToTable(view);
            if (piece.Covers(table.x() - piece.x, table.y() - piece.y)) {
                at = view;
                return true;
            }
        }
    return false;
}

int32_t DragCount()
{
    int32_t count = 0;
    for (CPiece* piece = g_puzzle.dragGroup; piece; piece = piece->next)
        ++count;
    return count;
}

// Presses the left button on the piece, then moves the pointer in small steps around the press
// point, one frame per move; releases at the end.
void DragFrames(benchmark::State& state, const CPiece& piece, int32_t expectedCount)
{
    BoardView& board = Board();
    QPoint at;
    if (!ViewPointOn(piece, board.view.Transform(), at)) {
        state.SkipWithError("the piece has no opaque pixel");
        return;
    }
    const int x = at.x();
    const int y = at.y();
    board.Send(QEvent::MouseButtonPress, QPoint(x, y));
    if (g_puzzle.dragGroup != &piece || DragCount() != expectedCount) {
        state.SkipWithError("the press did not pick up the piece's group");
        return;
    }
    int64_t paintsBefore = board.paintCounter.paints;
    int32_t step = 0;
    for (auto _ : state) {
        step = (step + 1) % 16;
        board.Send(QEvent::MouseMove, QPoint(x + step * 3, y + step));
    }
    state.counters["paints_per_frame"] =
        static_cast<double>(board.paintCounter.paints - paintsBefore) / static_cast<double>(state.iterations());
    board.Send(QEvent::MouseButtonRelease, QPoint(x, y));
}

void BM_ViewFrameOnePiece(benchmark::State& state)
{
    if (StartLargestPuzzle(state))
        DragFrames(state, *g_puzzle.sentinel.next, 1);
}
BENCHMARK(BM_ViewFrameOnePiece)->Unit(benchmark::kMillisecond);

void BM_ViewFrameHalfPuzzle(benchmark::State& state)
{
    if (!StartLargestPuzzle(state))
        return;
    CPiece* first = AssembleTopHalf();
    g_puzzle.SendGroupToBack(*first);
    g_puzzle.ReverseDepth();  // the group on top, so that its first piece can be hit
    DragFrames(state, *first, kLargestColumns * kLargestRows / 2);
}
BENCHMARK(BM_ViewFrameHalfPuzzle)->Unit(benchmark::kMillisecond);

void BM_ViewFrameOnePieceAtFit(benchmark::State& state)
{
    if (StartLargestPuzzle(state, true))
        DragFrames(state, *g_puzzle.sentinel.next, 1);
    state.counters["zoom_percent"] = Board().view.Transform().Zoom() * 100;
}
BENCHMARK(BM_ViewFrameOnePieceAtFit)->Unit(benchmark::kMillisecond);

void BM_ViewFrameHalfPuzzleAtFit(benchmark::State& state)
{
    if (!StartLargestPuzzle(state, true))
        return;
    CPiece* first = AssembleTopHalf();
    g_puzzle.SendGroupToBack(*first);
    g_puzzle.ReverseDepth();
    DragFrames(state, *first, kLargestColumns * kLargestRows / 2);
}
BENCHMARK(BM_ViewFrameHalfPuzzleAtFit)->Unit(benchmark::kMillisecond);

// One zoom step at the pointer and the paint that shows it, in and out in turn, from fit.
void BM_ViewZoomStep(benchmark::State& state)
{
    if (!StartLargestPuzzle(state, true))
        return;
    BoardView& board = Board();
    QPoint pointer(700, 400);
    int sign = 1;
    for (auto _ : state) {
        QWheelEvent wheel(QPointF(pointer), QPointF(board.view.mapToGlobal(pointer)), QPoint(), QPoint(0, 120 * sign),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&board.view, &wheel);
        board.view.repaint();
        sign = -sign;
    }
}
BENCHMARK(BM_ViewZoomStep)->Unit(benchmark::kMillisecond);

// A resize of the view and the paint of the whole table fitted to the new size, in turn smaller
// and back.
void BM_ViewFitAfterResize(benchmark::State& state)
{
    if (!StartLargestPuzzle(state, true))
        return;
    BoardView& board = Board();
    bool smaller = true;
    for (auto _ : state) {
        board.view.resize(smaller ? QSize(1600, 900) : QSize(kBoardWidth, kBoardHeight));
        board.view.repaint();
        smaller = !smaller;
    }
    board.view.resize(kBoardWidth, kBoardHeight);
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ViewFitAfterResize)->Unit(benchmark::kMillisecond);

// The paint alone: the whole back buffer into the widget, as every frame ends.
void BM_ViewPaint(benchmark::State& state)
{
    if (!StartLargestPuzzle(state))
        return;
    for (auto _ : state)
        Board().view.repaint();
}
BENCHMARK(BM_ViewPaint)->Unit(benchmark::kMillisecond);

// VmHWM of a process, in kilobytes; 0 when it cannot be read.
int64_t PeakResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    return 0;
}

// The real program under a virtual X screen, with a fresh profile in a scratch folder.
class CRealProgram {
public:
    CRealProgram(const CVirtualScreen& screen, const std::string& home) : screen(screen), home(home)
    {
        std::filesystem::create_directories(home + "runtime");
        std::filesystem::permissions(home + "runtime", std::filesystem::perms::owner_all);
    }
    ~CRealProgram() { program.Stop(10s); }

    // Starts the program with the arguments and waits for its window with the title; its id.
    std::string Start(const std::vector<std::string>& arguments, const std::string& title)
    {
        EnvironmentChanges environment = screen.Environment();
        environment["HOME"] = home;
        environment["XDG_CONFIG_HOME"] = home + "config";
        environment["XDG_CACHE_HOME"] = home + "cache";
        environment["XDG_RUNTIME_DIR"] = home + "runtime";
        environment["QT_QPA_PLATFORM"] = std::nullopt;
        // KALEIDRA_PROGRAM measures another build of the program against this one.
        const char* other = std::getenv("KALEIDRA_PROGRAM");
        std::vector<std::string> command = {other && *other ? std::string(other) : ProgramDirectory() + "kaleidra"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        if (!program.Start(command, environment, home, home + "program.log"))
            return {};
        return screen.WaitForWindow(title, 120s, &program);
    }

    CChildProcess program;

private:
    const CVirtualScreen& screen;
    std::string home;
};

// The menu bar's height: where the board of the program's first window begins.
int MenuBarHeight(const CVirtualScreen& screen, const std::string& home)
{
    CRealProgram program(screen, home);
    if (program.Start({}, "^ - Kaleidra$").empty())
        return -1;
    QPoint corner;
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        QImage image = screen.Screenshot(home + "first.png");
        if (!image.isNull() && CVirtualScreen::FindBlock(image, qRgb(0, 127, 0), corner))
            return corner.y();
    }
    return -1;
}

// Peak resident memory of the real program once it shows the largest puzzle on a 1920 x 1080
// board and a piece of it has been dragged across the board.
void BM_ProgramPeakMemory(benchmark::State& state)
{
    if (!StartLargestPuzzle(state))
        return;
    ScratchFolder folder;
    std::vector<uint8_t> progress;
    if (!StoreProgress(Board().shell.document, progress)) {
        state.SkipWithError("the progress file could not be made");
        return;
    }
    std::string progressPath = folder.Write("largest.djs", progress);
    CVirtualScreen screen;
    if (!screen.Start(kBoardWidth, 1200, folder.path + "xvfb.log", folder.path)) {
        state.SkipWithError("no virtual X screen (is Xvfb installed?)");
        return;
    }
    // A first run finds the menu bar's height; the window is then stored in the profile so that
    // the board below the menu bar is exactly 1920 x 1080.
    std::string home = folder.path + "home/";
    int menuBar = MenuBarHeight(screen, home);
    if (menuBar < 0) {
        state.SkipWithError("the program's first window did not show its board");
        return;
    }
    {
        QSettings profile(QString::fromStdString(home + "config/Morvanta/Kaleidra.conf"), QSettings::IniFormat);
        profile.setValue("WindowRectL", 0);
        profile.setValue("WindowRectT", 0);
        profile.setValue("WindowRectR", kBoardWidth);
        profile.setValue("WindowRectB", kBoardHeight + menuBar);
    }

    for (auto _ : state) {
        CRealProgram program(screen, home);
        std::string window = program.Start({progressPath}, "^picture\\.bmp - Kaleidra$");
        std::string geometry;
        screen.Run({"xdotool", "getwindowgeometry", "--shell", window}, 10s, &geometry);
        if (window.empty() ||
            geometry.find("WIDTH=1920\nHEIGHT=" + std::to_string(kBoardHeight + menuBar) + "\n") == std::string::npos) {
            state.SkipWithError("the program did not open the puzzle in a window of the board's size");
            return;
        }
        // A drag of the top piece across the table, frames included; the pointer then parks
        // outside the view. The program opens the game on its own table at fit. Measured once
        // the screen shows the piece where it was dropped.
        CPiece& top = *g_puzzle.sentinel.next;
        CViewTransform transform;
        transform.SetViewport(QSize(kBoardWidth, kBoardHeight));
        TableSize table = ChooseTableSize(kBoardWidth, kBoardHeight, g_pictureWidth, g_pictureHeight, 0, 0);
        transform.SetTable(QSize(table.width, table.height));
        QPoint grab;
        ViewPointOn(top, transform, grab);
        QPoint drop = grab + QPoint(-270, 45);
        QPoint moved = transform.ToTable(drop) - transform.ToTable(grab);
        top.x += moved.x();
        top.y += moved.y();
        std::unique_ptr<CSurface> board = CSurface::Create(table.width, table.height);
        g_puzzle.DrawBoard(board.get());
        CTableScaler scaler;
        scaler.Reset(transform.Zoom(), transform.Table());
        scaler.Update(*board, scaler.Image().rect());
        top.x -= moved.x();
        top.y -= moved.y();
        const QImage& expected = scaler.Image();
        QPoint origin(0, menuBar);
        screen.Run({"xdotool", "mousemove", "--sync", std::to_string(grab.x()), std::to_string(grab.y() + menuBar),
                    "mousedown", "1", "mousemove", "--sync", std::to_string(grab.x() - 135),
                    std::to_string(grab.y() + menuBar + 20), "mousemove", "--sync", std::to_string(drop.x()),
                    std::to_string(drop.y() + menuBar), "mouseup", "1", "mousemove", "--sync", "5", "1195"},
                   20s);
        bool shown = false;
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!shown && std::chrono::steady_clock::now() < deadline) {
            QImage image = screen.Screenshot(folder.path + "dropped.png");
            shown = !image.isNull();
            for (int y = 0; y < expected.height() && shown; ++y)
                for (int x = 0; x < expected.width() && shown; ++x)
                    shown = image.pixel(origin + QPoint(x, y)) == expected.pixel(x, y);
        }
        if (!shown) {
            state.SkipWithError("the dragged piece did not show where it was dropped");
            return;
        }
        state.counters["peak_MB"] = static_cast<double>(PeakResidentKilobytes(program.program.pid)) / 1024.0;
    }
}
BENCHMARK(BM_ProgramPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

// Processor time of a process so far (user and system), in milliseconds; -1 when unreadable.
double ProcessorMilliseconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long user = 0;
    long long system = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            user = std::stoll(field);
        if (index == 15)
            system = std::stoll(field);
    }
    return static_cast<double>(user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The X server's processor time for one piece dragged by 100 pointer moves in the real program,
// the 4 x 3 puzzle of a 512 x 384 picture on a table of the window's size (100 %): what the
// program makes the server draw per frame. The moves are sent by xdotool, whose own requests
// count the same whatever the program does.
void BM_XServerDragOnePiece(benchmark::State& state)
{
    ScratchFolder folder;
    BmpPicture picture;
    picture.width = 512;
    picture.height = 384;
    picture.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x % 256) << 16 | (y % 256) << 8 | 128); };
    std::string picturePath = folder.Write("picture.bmp", WriteBmp(picture));
    g_pictureWidth = 512;
    g_pictureHeight = 384;
    g_puzzle.seed = 5;
    if (!g_puzzle.Start(picturePath.c_str(), 4, 3)) {
        state.SkipWithError("the picture did not load");
        return;
    }
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next) {
        piece->rotation = 0;
        piece->BuildSurface(true);
        piece->x = 20 + (piece->id & 0xFF) * 150;
        piece->y = 20 + (piece->id >> 8) * 150;
    }
    DocumentFields document;
    document.pictureName = "picture.bmp";
    document.picturePath = picturePath;
    std::vector<uint8_t> progress;
    StoreProgress(document, progress);
    std::string progressPath = folder.Write("game.djs", progress);
    CVirtualScreen screen;
    if (!screen.Start(1280, 1024, folder.path + "xvfb.log", folder.path)) {
        state.SkipWithError("no virtual X screen (is Xvfb installed?)");
        return;
    }
    std::string home = folder.path + "home/";
    int menuBar = MenuBarHeight(screen, home);
    CPiece& piece = *g_puzzle.PieceById(0);
    int32_t x = 0;
    int32_t y = 0;
    for (int32_t v = piece.height / 2; v < piece.height && x == 0; ++v)
        for (int32_t u = piece.width / 2; u < piece.width && x == 0; ++u)
            if (piece.Covers(u, v)) {
                x = piece.x + u;
                y = piece.y + v + menuBar;
            }
    for (auto _ : state) {
        CRealProgram program(screen, home);
        if (menuBar < 0 || program.Start({progressPath}, "^picture\\.bmp - Kaleidra$").empty()) {
            state.SkipWithError("the program did not open the game");
            return;
        }
        std::this_thread::sleep_for(1s);
        // Five drags of 100 moves, to and fro, against the same moves with no button held outside
        // the window: the server's share of xdotool itself, taken off. Processor time is counted
        // in ticks of 10 ms, so five drags give a resolution of 2 ms per drag.
        auto moves = [&](int32_t startX, int32_t startY, bool drag) {
            std::vector<std::string> command = {"xdotool"};
            for (int round = 0; round < 5; ++round) {
                command.insert(command.end(), {"mousemove", "--sync", std::to_string(startX), std::to_string(startY)});
                if (drag)
                    command.insert(command.end(), {"mousedown", "1"});
                for (int move = 1; move <= 100; ++move) {
                    int step = round % 2 ? 100 - move : move;
                    command.insert(command.end(), {"mousemove", "--sync", std::to_string(startX + step * 4),
                                                   std::to_string(startY + step)});
                }
                if (drag)
                    command.insert(command.end(), {"mouseup", "1"});
            }
            double before = ProcessorMilliseconds(screen.ServerProcess());
            screen.Run(command, 120s);
            std::this_thread::sleep_for(500ms);
            return (ProcessorMilliseconds(screen.ServerProcess()) - before) / 5;
        };
        double alone = moves(100, 900, false);
        double dragged = moves(x, y, true);
        state.counters["xserver_ms_per_100_moves"] = dragged - alone;
        state.counters["xdotool_alone_ms"] = alone;
    }
}
BENCHMARK(BM_XServerDragOnePiece)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    // The real view without a display server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    StartServices();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
