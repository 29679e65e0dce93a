// Benchmarks of the image buffer: loading a full-size BMP through the plug-in, and scaling.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "GradientBmp.h"
#include "../tests/support/BmpWriter.h"
#include "../tests/support/ScratchFolder.h"
#include "image/DibImage.h"

namespace {

// Load of a 1600 x 1200 24-bit BMP file: whole-file read, plug-in decode, take-over and section.
void LoadBmp(benchmark::State& state)
{
    ScratchFolder folder;
    std::string path = folder.Write("picture.bmp", WriteBmp(Gradient(1600, 1200)));
    CDibImage image;
    for (auto _ : state) {
        CDibSection* section = image.Load(path.c_str());
        if (!section) {
            state.SkipWithError("the picture did not load");
            break;
        }
        benchmark::DoNotOptimize(section);
    }
}
BENCHMARK(LoadBmp)->Unit(benchmark::kMillisecond);

// Scale of a 1024 x 768 picture to the largest puzzle size, 1600 x 1200.
void ScaleUp(benchmark::State& state)
{
    ScratchFolder folder;
    std::string path = folder.Write("picture.bmp", WriteBmp(Gradient(1024, 768)));
    CDibImage image;
    for (auto _ : state) {
        state.PauseTiming();
        bool loaded = image.Load(path.c_str()) != nullptr;
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the picture did not load");
            break;
        }
        benchmark::DoNotOptimize(image.Scale(1600, 1200));
    }
}
BENCHMARK(ScaleUp)->Unit(benchmark::kMillisecond);

}  // namespace
