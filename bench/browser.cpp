// Benchmarks of the image browser: one thumbnail of a full-size picture on the worker, and the
// scan of a folder of 1,000 pictures on the user-interface thread (target: under 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "GradientBmp.h"
#include "../tests/support/BmpWriter.h"
#include "../tests/support/ScratchFolder.h"
#include "shell/ImageListDlg.h"
#include "platform/Folders.h"

namespace {

void StartApplication()
{
    static int argc = 1;
    static char name[] = "bench_browser";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
}

// The worker's whole job for a 1600 x 1200 24-bit BMP: load through the plug-in, fit to 150 x 112,
// centre on the 150 x 150 box.
void ReadThumbnail(benchmark::State& state)
{
    ScratchFolder folder;
    ThumbItem item;
    item.name = folder.Write("picture.bmp", WriteBmp(Gradient(1600, 1200)));
    for (auto _ : state) {
        if (ReadThumbnailProc(item, 150, 150) != 1) {
            state.SkipWithError("no thumbnail was made");
            break;
        }
    }
}
BENCHMARK(ReadThumbnail)->Unit(benchmark::kMillisecond);

// The scan of a folder of 1,000 small BMP files: tree, both passes (each file opened and offered
// to the plug-ins twice), the sorted list and the items.
void ScanFolder(benchmark::State& state)
{
    StartApplication();
    ScratchFolder folder;
    std::vector<uint8_t> bytes = WriteBmp(Gradient(64, 48));
    for (int i = 0; i < 1000; ++i)
        folder.Write("picture" + std::to_string(i) + ".bmp", bytes);
    std::string start = CurrentDirectory();
    SetCurrentDirectory(folder.path);
    {
        CImageListDlg dialog;
        dialog.InitDialog();
        for (auto _ : state)
            dialog.ScanFolder();
        if (dialog.itemCount != 1000)
            state.SkipWithError("the scan did not find every picture");
    }
    SetCurrentDirectory(start);
}
BENCHMARK(ScanFolder)->Unit(benchmark::kMillisecond);

}  // namespace
