// Speed of piece surfaces, board drawing and presenting at the largest puzzle on a 1920 x 1080 board.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../tests/support/GradientPicture.h"
#include "game/Display.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "game/Puzzle.h"

namespace {

// Builds one cut and scattered puzzle on first use and times three stages on it: rebuilding the
// piece surfaces, drawing the board into the back buffer, and presenting that buffer to a window
// that copies it. The benchmarks share this puzzle and the global g_display, so the board is set
// up once, outside the timed loops.
constexpr int32_t kBoardWidth = 1920;
constexpr int32_t kBoardHeight = 1080;
constexpr int32_t kColumns = 80;
constexpr int32_t kRows = 60;

// Copies every presented frame, as the Qt view does when it paints.
class CCopyingWindow : public CWindowTarget {
public:
    void ClientSize(int32_t& width, int32_t& height) override
    {
        width = kBoardWidth;
        height = kBoardHeight;
    }
    void ClientOrigin(int32_t& x, int32_t& y) override { x = y = 0; }
    bool Show(const CSurface& backBuffer) override
    {
        size_t count = static_cast<size_t>(backBuffer.Width()) * backBuffer.Height();
        // Allocates on the first frame; later frames of the same size reuse the storage, so they
        // add only the copy: 1920 x 1080 pixels of 4 bytes, 8,294,400 bytes.
        frame.resize(count);
        std::memcpy(frame.data(), backBuffer.Pixels(), count * sizeof(uint32_t));
        return true;
    }
    std::vector<uint32_t> frame;
};

// The pieces of an 80 x 60 cut of a 1600 x 1200 picture, scattered over the board and turned as a
// new puzzle's are.
struct LargestBoard {
    CCopyingWindow window;
    CPuzzle puzzle;

    LargestBoard()
    {
        g_display.InitWindowed(&window);
        g_display.SetActive(true);
        g_pictureWidth = 1600;
        g_pictureHeight = 1200;
        FillGradientPicture(puzzle.image, g_pictureWidth, g_pictureHeight);
        puzzle.boardColour = 0x7F00;
        puzzle.columns = kColumns;
        puzzle.rows = kRows;
        puzzle.seed = 0x12345678u;
        const size_t pixels = static_cast<size_t>(g_pictureWidth) * g_pictureHeight;
        // make_unique zeroes both arrays before the cut. At 1,920,000 pixels they take 3,840,000
        // and 5,760,000 bytes.
        puzzle.pieceMap = std::make_unique<uint16_t[]>(pixels);
        puzzle.picturePixels = std::make_unique<uint8_t[]>(pixels * 3);
        puzzle.CutPicture();
        puzzle.BuildPieces();
    }

    void BuildAll() { puzzle.RebuildSurfaces(true); }

    // The body runs before the members are destroyed, so the display is released while the window
    // and the puzzle still exist.
    ~LargestBoard() { g_display.ReleaseAll(); }
};

LargestBoard& Board()
{
    static LargestBoard board;
    return board;
}

void BM_BuildAllSurfaces(benchmark::State& state)
{
    LargestBoard& board = Board();
    for (auto _ : state)
        board.BuildAll();
}
BENCHMARK(BM_BuildAllSurfaces)->Unit(benchmark::kMillisecond);

void BM_DrawBoard(benchmark::State& state)
{
    LargestBoard& board = Board();
    for (auto _ : state) {
        board.puzzle.DrawBoard(nullptr);
        benchmark::DoNotOptimize(g_display.backBuffer->Pixels());
    }
}
BENCHMARK(BM_DrawBoard)->Unit(benchmark::kMillisecond);

void BM_Present(benchmark::State& state)
{
    LargestBoard& board = Board();
    // Drawn once before the timing, so that presenting has a finished frame and the drawing is not
    // counted.
    board.puzzle.DrawBoard(nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(g_display.Present());
}
BENCHMARK(BM_Present)->Unit(benchmark::kMillisecond);

}  // namespace
