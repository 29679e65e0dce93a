// Speed of the real board view, offscreen, on a 1920 x 1080 board with the largest puzzle (80 x 60
// pieces): one mouse-move frame (the view's move handler, Tick, the present into the widget and the
// widget's paint) while one piece and while half the puzzle is dragged. And the peak memory of the
// real program with that puzzle open on a 1920 x 1080 board of a virtual X screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/support/PieceOnScreen.h"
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

// A new largest puzzle, scattered over the board as a new game's pieces are; false when the
// board does not have its size.
bool StartLargestPuzzle(benchmark::State& state)
{
    if (Board().view.size() != QSize(kBoardWidth, kBoardHeight) || g_display.width != kBoardWidth ||
        g_display.height != kBoardHeight) {
        state.SkipWithError("the board is not 1920 x 1080");
        return false;
    }
    g_pictureWidth = 1600;
    g_pictureHeight = 1200;
    g_puzzle.seed = 20240601;
    g_puzzle.Start(LargestPicturePath().c_str(), kLargestColumns, kLargestRows);
    g_puzzle.ShuffleDepth();
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    Board().shell.document.pictureName = "picture.bmp";
    Board().shell.document.picturePath = LargestPicturePath();
    return true;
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
    int32_t x = 0;
    int32_t y = 0;
    if (!FirstOpaquePixel(piece, x, y)) {
        state.SkipWithError("the piece has no opaque pixel");
        return;
    }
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
        std::vector<std::string> command = {ProgramDirectory() + "kaleidra"};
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
        // A drag of the top piece across the board, frames included; the pointer then parks
        // outside the board. Measured once the screen shows the piece where it was dropped.
        CPiece& top = *g_puzzle.sentinel.next;
        int32_t x = 0;
        int32_t y = 0;
        FirstOpaquePixel(top, x, y);
        QPoint origin(0, menuBar);
        QPoint dropped(top.x - 600, top.y + 100);
        screen.Run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y + menuBar), "mousedown",
                    "1", "mousemove", "--sync", std::to_string(x - 300), std::to_string(y + menuBar + 50),
                    "mousemove", "--sync", std::to_string(x - 600), std::to_string(y + menuBar + 100), "mouseup", "1",
                    "mousemove", "--sync", "5", "1195"},
                   20s);
        bool shown = false;
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!shown && std::chrono::steady_clock::now() < deadline) {
            QImage image = screen.Screenshot(folder.path + "dropped.png");
            shown = !image.isNull() && PieceMismatches(image, origin, top, dropped) == 0;
        }
        if (!shown) {
            state.SkipWithError("the dragged piece did not show where it was dropped");
            return;
        }
        state.counters["peak_MB"] = static_cast<double>(PeakResidentKilobytes(program.program.pid)) / 1024.0;
    }
}
BENCHMARK(BM_ProgramPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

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
