// The progress-file reader over bytes: parsing and every check, touching no global. A file it
// accepts must hold an offered grid and picture size and a record for every piece with each
// stacking place once. With KALEIDRA_FUZZ_REACHED set, the grids and sizes of the accepted inputs
// are listed at exit (scripts/fuzz.sh runs the corpus once this way).
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "game/Grids.h"
#include "game/Progress.h"

namespace {

std::set<std::pair<int32_t, int32_t>> g_grids;
std::set<std::pair<int32_t, int32_t>> g_sizes;

void ListReached()
{
    std::printf("progress grids reached (%zu):", g_grids.size());
    for (const auto& [columns, rows] : g_grids)
        std::printf(" %dx%d", columns, rows);
    std::printf("\nprogress sizes reached (%zu):", g_sizes.size());
    for (const auto& [width, height] : g_sizes)
        std::printf(" %dx%d", width, height);
    std::printf("\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (std::getenv("KALEIDRA_FUZZ_REACHED"))
        std::atexit(ListReached);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProgressFile file;
    if (!ReadProgressFile(data, size, file))
        return 0;
    if (!IsOfferedGrid(file.columns, file.rows) || !IsOfferedPictureSize(file.pictureWidth, file.pictureHeight) ||
        file.records.size() != static_cast<size_t>(file.columns) * static_cast<size_t>(file.rows))
        std::abort();
    std::vector<bool> seen(file.records.size() + 1, false);
    for (const PieceRecord& record : file.records) {
        if (record.rotation < 0 || record.rotation > 3 || record.depth < 1 ||
            static_cast<size_t>(record.depth) > file.records.size() || seen[record.depth])
            std::abort();
        seen[record.depth] = true;
    }
    g_grids.insert({file.columns, file.rows});
    g_sizes.insert({file.pictureWidth, file.pictureHeight});
    return 0;
}
