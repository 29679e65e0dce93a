// Opening a progress file whose picture is a 26,000 x 26,000 1-bit BMP: 84 MB of rows in a sparse
// file of a few KB on disk, which the plug-ins must refuse from its header instead of decoding it
// into gigabytes of 24-bit pixels. Reports the time of one open and, as "peak_MiB", the peak
// resident size of this program, which holds this one benchmark so that the peak is the open's:
//
//   build/bin/bench_giant_picture --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "../tests/support/BmpWriter.h"
#include "../tests/support/ScratchFolder.h"
#include "game/Progress.h"

namespace {

constexpr int32_t kSide = 26000;

// The BMP's headers and colour table, the file then cut to its full length without writing a row.
bool WriteSparseBmp(const ScratchFolder& folder, std::string& path)
{
    BmpPicture header;
    header.width = kSide;
    header.height = 0;
    header.bitCount = 1;
    header.palette = {0x000000, 0xFFFFFF};
    std::vector<uint8_t> start = WriteBmp(header);
    PutUint32(start, 22, static_cast<uint32_t>(kSide));
    path = folder.Write("giant.bmp", start);
    return truncate(path.c_str(), static_cast<off_t>(start.size() + BmpStride(kSide, 1) * kSide)) == 0;
}

// A progress file of the smallest grid (4 x 3) at 800 x 600 naming the picture: every piece in
// place, unturned, stacked in order.
std::vector<uint8_t> ProgressFor(const std::string& picture)
{
    constexpr uint32_t kColumns = 4;
    constexpr uint32_t kRows = 3;
    std::vector<uint8_t> bytes(kProgressHeaderSize + kPicturePathSize + kColumns * kRows * kPieceRecordSize, 0);
    PutUint32(bytes, 0, kProgressMagic);
    PutUint32(bytes, 4, kColumns);
    PutUint32(bytes, 8, kRows);
    PutUint32(bytes, 20, 800);
    PutUint32(bytes, 24, 600);
    std::memcpy(bytes.data() + kProgressHeaderSize, picture.data(), picture.size());
    for (uint32_t i = 0; i < kColumns * kRows; ++i)
        PutUint16(bytes, kProgressHeaderSize + kPicturePathSize + i * kPieceRecordSize + 6,
                  static_cast<uint16_t>(i + 1));
    return bytes;
}

void OpenProgressOfGiantPicture(benchmark::State& state)
{
    ScratchFolder folder;
    std::string picture;
    if (!WriteSparseBmp(folder, picture)) {
        state.SkipWithError("the sparse picture could not be written");
        return;
    }
    std::vector<uint8_t> progress = ProgressFor(picture);
    for (auto _ : state) {
        DocumentFields document;
        if (LoadProgress(progress.data(), progress.size(), document) != kProgressOpenFailed) {
            state.SkipWithError("the giant picture was not refused");
            break;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(OpenProgressOfGiantPicture)->Unit(benchmark::kMillisecond);

}  // namespace
