// The cost of sharing work among the cores, apart from the work: one call of SplitAcrossCores
// whose ranges do next to nothing, as the drawing of a pick-up, a turn or a restack pays it.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "platform/Thread.h"

namespace {

// A board's worth of rows (the display's 1080), each range touching only its own counters.
void SplitEmptyWork(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<size_t> touched(count, 0);
    for (auto _ : state) {
        SplitAcrossCores(count, [&touched](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                ++touched[i];
        });
        benchmark::DoNotOptimize(touched.data());
    }
}

}  // namespace

BENCHMARK(SplitEmptyWork)->Arg(1080)->UseRealTime()->Unit(benchmark::kMicrosecond);
