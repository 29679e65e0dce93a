// Cutting a 1600 x 1200 picture and extracting its pieces, for grids from 4 x 3 to 80 x 60.
#include <benchmark/benchmark.h>

#include <cstring>

#include "puzzle/Puzzle.h"

namespace {

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 1200;

// A scaled picture stand-in: a gradient in the section, bottom line first.
void FillPicture(CDibImage& image)
{
    auto section = std::make_unique<CDibSection>();
    section->width = kWidth;
    section->height = kHeight;
    section->stride = kWidth * 3;
    section->pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(section->stride) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t* pixel = section->pixels.get() + static_cast<size_t>(y) * section->stride + x * 3;
            pixel[0] = static_cast<uint8_t>(x);
            pixel[1] = static_cast<uint8_t>(y);
            pixel[2] = static_cast<uint8_t>(x + y);
        }
    image.bitmap.bmWidth = kWidth;
    image.bitmap.bmHeight = kHeight;
    image.bitmap.bmWidthBytes = section->stride;
    image.bitmap.bmBitsPixel = 24;
    image.bitmap.bmBits = section->pixels.get();
    image.section = std::move(section);
}

void CutAndExtract(benchmark::State& state)
{
    g_pictureWidth = kWidth;
    g_pictureHeight = kHeight;
    CPuzzle puzzle;
    FillPicture(puzzle.image);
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
