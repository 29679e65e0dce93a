// Speed of piece surfaces, board drawing and presenting at the largest puzzle on a 1920 x 1080 board.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "display/Display.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "puzzle/Puzzle.h"

namespace {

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
        frame.resize(count);
        std::memcpy(frame.data(), backBuffer.Pixels(), count * sizeof(uint32_t));
        return true;
    }
    std::vector<uint32_t> frame;
};

// The pieces of an 80 x 60 cut of a 1600 x 1200 picture, 20 x 20 cells: each between 24 x 24 and
// 34 x 34 pixels, an opaque ellipse in a transparent box, every channel at least 8, turned by a
// quarter count and scattered over the board.
struct SyntheticBoard {
    CCopyingWindow window;
    CPuzzle puzzle;

    SyntheticBoard()
    {
        g_display.InitWindowed(&window);
        g_display.SetActive(true);
        puzzle.boardColour = 0x7F00;
        uint32_t random = 12345;
        auto next = [&random] {
            random = random * 1103515245u + 12345u;
            return random >> 16;
        };
        for (int32_t row = 0; row < kRows; ++row)
            for (int32_t column = 0; column < kColumns; ++column) {
                CPiece* piece = new CPiece;
                piece->id = row * 256 + column;
                piece->sourceWidth = 24 + 2 * static_cast<int32_t>(next() % 6);
                piece->sourceHeight = 24 + 2 * static_cast<int32_t>(next() % 6);
                piece->rotation = static_cast<int32_t>(next() % 4);
                piece->x = static_cast<int32_t>(next() % (kBoardWidth - 34));
                piece->y = static_cast<int32_t>(next() % (kBoardHeight - 34));
                FillEllipse(*piece, next());
                // Linked on top, so the list need not be walked for each new piece.
                piece->prev = &puzzle.sentinel;
                piece->next = puzzle.sentinel.next;
                if (puzzle.sentinel.next)
                    puzzle.sentinel.next->prev = piece;
                else
                    puzzle.bottom = piece;
                puzzle.sentinel.next = piece;
            }
        BuildAll();
    }

    static void FillEllipse(CPiece& piece, uint32_t colour)
    {
        int32_t w = piece.sourceWidth;
        int32_t h = piece.sourceHeight;
        piece.pixels.reset(new uint8_t[static_cast<size_t>(w) * h * 3]());
        double rx = w / 2.0 - 1.0;
        double ry = h / 2.0 - 1.0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                double dx = (x + 0.5 - w / 2.0) / rx;
                double dy = (y + 0.5 - h / 2.0) / ry;
                if (dx * dx + dy * dy > 1.0)
                    continue;
                uint8_t* p = piece.pixels.get() + (static_cast<size_t>(y) * w + x) * 3;
                p[0] = static_cast<uint8_t>(8 + (colour + x) % 240);
                p[1] = static_cast<uint8_t>(8 + (colour >> 4) % 240);
                p[2] = static_cast<uint8_t>(8 + (colour + y) % 240);
            }
    }

    void BuildAll()
    {
        for (CPiece* piece = puzzle.sentinel.next; piece; piece = piece->next)
            piece->BuildSurface();
    }

    ~SyntheticBoard() { g_display.ReleaseAll(); }
};

SyntheticBoard& Board()
{
    static SyntheticBoard board;
    return board;
}

void BM_BuildAllSurfaces(benchmark::State& state)
{
    SyntheticBoard& board = Board();
    for (auto _ : state)
        board.BuildAll();
}
BENCHMARK(BM_BuildAllSurfaces)->Unit(benchmark::kMillisecond);

void BM_DrawBoard(benchmark::State& state)
{
    SyntheticBoard& board = Board();
    for (auto _ : state) {
        board.puzzle.DrawBoard(nullptr);
        benchmark::DoNotOptimize(g_display.backBuffer->Pixels());
    }
}
BENCHMARK(BM_DrawBoard)->Unit(benchmark::kMillisecond);

void BM_Present(benchmark::State& state)
{
    SyntheticBoard& board = Board();
    board.puzzle.DrawBoard(nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(g_display.Present());
}
BENCHMARK(BM_Present)->Unit(benchmark::kMillisecond);

}  // namespace
