// Cutting a 1600 x 1200 picture and extracting its pieces, for grids from 4 x 3 to 80 x 60.
#include <benchmark/benchmark.h>

#include <cstring>

#include "../tests/support/GradientPicture.h"
#include "game/Puzzle.h"

namespace {

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 1200;

void CutAndExtract(benchmark::State& state)
{
    g_pictureWidth = kWidth;
    g_pictureHeight = kHeight;
    CPuzzle puzzle;
    FillGradientPicture(puzzle.image, kWidth, kHeight);
    puzzle.columns = static_cast<int32_t>(state.range(0));
    puzzle.rows = static_cast<int32_t>(state.range(1));
    puzzle.seed = 0x12345678u;
    const size_t pixels = static_cast<size_t>(kWidth) * kHeight;
    puzzle.pieceMap = std::make_unique<uint16_t[]>(pixels);
    puzzle.picturePixels = std::make_unique<uint8_t[]>(pixels * 3);
    for (auto _ : state) {
        // What a start does before cutting, left out of the timing: an empty board, zeroed buffers.
        state.PauseTiming();
        puzzle.sentinel.DeleteFollowing();
        puzzle.bottom = &puzzle.sentinel;
        std::memset(puzzle.pieceMap.get(), 0, pixels * 2);
        std::memset(puzzle.picturePixels.get(), 0, pixels * 3);
        state.ResumeTiming();
        puzzle.CutPicture();
        puzzle.ExtractPieces();
        benchmark::DoNotOptimize(puzzle.bottom);
    }
}

}  // namespace

BENCHMARK(CutAndExtract)->Args({4, 3})->Args({12, 9})->Args({40, 30})->Args({80, 60})->Unit(benchmark::kMillisecond);
