// Benchmarks of the image browser. One thumbnail of a full-size picture on a worker; the scan of a
// folder of 1,000 pictures on the window thread (target: under 100 ms). A folder of 400 pictures of
// 1600 x 1200, half JPEG and half PNG: the first screenful shown (target: under 0.5 s), all 400
// shown without the thumbnail cache (under 4 s on two cores) and with it (under 0.5 s), each with
// the window thread's longest stall (under 50 ms). And the memory of the whole program for a folder
// of 20,000 pictures scrolled from top to bottom (under 400 MB); run that one alone, so that the
// peak is its own:  bench_browser --benchmark_filter=TwentyThousand
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageWriter>
#include <QListView>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "GradientBmp.h"
#include "../tests/support/BmpWriter.h"
#include "../tests/support/ScopedEnvironment.h"
#include "../tests/support/ScratchFolder.h"
#include "shell/ImageListDlg.h"
#include "shell/ThumbnailCache.h"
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

// A photo-like picture: smooth gradients under a fine pattern, so that neither format makes it
// trivially small.
QByteArray Encoded(int width, int height, const char* format)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / height, ((x ^ y) & 31) * 4 + 64);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(picture);
    return bytes;
}

void WriteFile(const std::string& path, const QByteArray& bytes)
{
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out);
        std::fclose(out);
    }
}

// The 400 pictures, made once for every benchmark of them.
const ScratchFolder& FourHundredPictures()
{
    static ScratchFolder folder;
    static bool made = [] {
        QByteArray jpeg = Encoded(1600, 1200, "jpeg");
        QByteArray png = Encoded(1600, 1200, "png");
        for (int i = 0; i < 200; ++i) {
            WriteFile(folder.path + "photo" + std::to_string(i) + ".jpg", jpeg);
            WriteFile(folder.path + "scan" + std::to_string(i) + ".png", png);
        }
        return true;
    }();
    (void)made;
    return folder;
}

// The window thread's event loop run until done() holds, ticked by a precise 1 ms timer: the
// longest gap between two ticks is the longest the window thread was kept from its events.
struct LoopRun {
    double seconds = 0;
    double longestStallSeconds = 0;
    bool finished = false;
};
LoopRun RunUntil(const std::function<void()>& start, const std::function<bool()>& done, double limitSeconds = 60)
{
    LoopRun run;
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        run.longestStallSeconds = std::max(run.longestStallSeconds, sinceTick.nsecsElapsed() * 1e-9);
        sinceTick.restart();
        if (done()) {
            run.finished = true;
            loop.quit();
        } else if (clock.nsecsElapsed() * 1e-9 > limitSeconds) {
            loop.quit();
        }
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        sinceTick.start();
        tick.start();
        start();
    });
    loop.exec();
    run.seconds = clock.nsecsElapsed() * 1e-9;
    return run;
}

// The rows of the list in view.
std::vector<int> RowsInView(QListView* list)
{
    std::vector<int> rows;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (list->visualRect(list->model()->index(row, 0)).intersects(list->viewport()->rect()))
            rows.push_back(row);
    return rows;
}

enum class Goal { FirstScreenful, All };

// Opens the browser on the 400 pictures and measures the time until the goal is shown. With the
// cache, a run before the timed one fills it; without, each run starts from an empty one.
void ShowPictures(benchmark::State& state, Goal goal, bool cached)
{
    StartApplication();
    const ScratchFolder& pictures = FourHundredPictures();
    ScratchFolder cacheHome;
    ScopedEnvironment cacheVariable("XDG_CACHE_HOME", cacheHome.path.c_str());
    std::string start = CurrentDirectory();
    SetCurrentDirectory(pictures.path);
    double longestStall = 0;
    auto open = [&](benchmark::State* timed) {
        CImageListDlg dialog;
        dialog.resize(1000, 700);
        auto* list = dialog.Item<QListView>(1015);
        std::vector<int> inView;
        LoopRun run = RunUntil(
            [&] {
                dialog.InitDialog();
                dialog.show();
            },
            [&] {
                if (goal == Goal::All)
                    return dialog.ThumbnailsDone();
                if (inView.empty())
                    inView = RowsInView(list);
                return !inView.empty() &&
                       std::all_of(inView.begin(), inView.end(), [&dialog](int row) { return dialog.RowShown(row); });
            });
        if (!run.finished || dialog.itemCount != 400) {
            if (timed)
                timed->SkipWithError("the pictures were not all shown");
            return;
        }
        if (timed) {
            timed->SetIterationTime(run.seconds);
            longestStall = std::max(longestStall, run.longestStallSeconds);
        }
        // Every worker done before the folder goes: the next run starts on idle cores.
        RunUntil([] {}, [&dialog] { return dialog.ThumbnailsDone(); });
    };
    if (cached)
        open(nullptr);
    for (auto _ : state) {
        if (!cached)
            std::filesystem::remove_all(cacheHome.path + "thumbnails");
        open(&state);
    }
    state.counters["longest_stall_ms"] = longestStall * 1000;
    SetCurrentDirectory(start);
}

void FirstScreenful(benchmark::State& state)
{
    ShowPictures(state, Goal::FirstScreenful, false);
}
BENCHMARK(FirstScreenful)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

void AllWithoutCache(benchmark::State& state)
{
    ShowPictures(state, Goal::All, false);
}
BENCHMARK(AllWithoutCache)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

void AllWithCache(benchmark::State& state)
{
    ShowPictures(state, Goal::All, true);
}
BENCHMARK(AllWithCache)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

// A folder of 20,000 pictures (hard links of one 640 x 480 JPEG) scrolled from top to bottom a
// screen at a time, each screen waited for until it is shown; the peak memory of the whole process.
void TwentyThousand(benchmark::State& state)
{
    StartApplication();
    ScratchFolder folder;
    ScratchFolder cacheHome;
    ScopedEnvironment cacheVariable("XDG_CACHE_HOME", cacheHome.path.c_str());
    WriteFile(folder.path + "picture00000.jpg", Encoded(640, 480, "jpeg"));
    for (int i = 1; i < 20000; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "picture%05d.jpg", i);
        if (link((folder.path + "picture00000.jpg").c_str(), (folder.path + name).c_str()) != 0) {
            state.SkipWithError("the links could not be made");
            return;
        }
    }
    std::string start = CurrentDirectory();
    SetCurrentDirectory(folder.path);
    size_t mostHeld = 0;
    for (auto _ : state) {
        CImageListDlg dialog;
        dialog.resize(1000, 700);
        auto* list = dialog.Item<QListView>(1015);
        QScrollBar* bar = list->verticalScrollBar();
        std::vector<int> inView;
        bool bottom = false;
        LoopRun run = RunUntil(
            [&] {
                dialog.InitDialog();
                dialog.show();
            },
            [&] {
                mostHeld = std::max(mostHeld, dialog.HeldThumbnails());
                if (inView.empty())
                    inView = RowsInView(list);
                bool shown = std::all_of(inView.begin(), inView.end(), [&dialog](int row) { return dialog.RowShown(row); });
                if (!shown)
                    return false;
                if (bottom)
                    return true;
                bar->setValue(bar->value() + bar->pageStep());
                bottom = bar->value() == bar->maximum();
                inView.clear();
                return false;
            },
            600);
        if (!run.finished)
            state.SkipWithError("the folder was not scrolled to its end");
        state.SetIterationTime(run.seconds);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
    state.counters["most_thumbnails_kept"] = static_cast<double>(mostHeld);
    SetCurrentDirectory(start);
}
BENCHMARK(TwentyThousand)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// One worker's job for one picture of the 400, in processor time (the figures above are wall
// time, which a busy machine stretches): decoded reduced and stored in an empty cache, or read
// from the cache.
void OneThumbnail(benchmark::State& state, const char* name, bool cached)
{
    ScratchFolder cacheHome;
    ThumbnailRequest request{FourHundredPictures().path + name, cacheHome.path + "thumbnails", 150, 150};
    if (cached)
        MakeThumbnail(request);
    // The entry alone is removed: the cache's folders stay, as they do for all but the first picture.
    const std::string entry = request.cacheFolder + "/large/" + ThumbnailFileName(ThumbnailUri(request.path));
    for (auto _ : state) {
        if (!cached) {
            state.PauseTiming();
            std::filesystem::remove(entry);
            state.ResumeTiming();
        }
        if (MakeThumbnail(request).isNull()) {
            state.SkipWithError("no thumbnail was made");
            break;
        }
    }
}
BENCHMARK_CAPTURE(OneThumbnail, jpeg, "photo0.jpg", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneThumbnail, png, "scan0.png", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneThumbnail, cached, "photo0.jpg", true)->Unit(benchmark::kMillisecond);

// The worker's whole job for a 1600 x 1200 24-bit BMP without the cache: load through the plug-in,
// fit to 150 x 112, centre on the 150 x 150 box.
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

// The scan of a folder of 1,000 small BMP files on the window thread: tree, the pictures offered
// to the plug-ins, the sorted list and the jobs (whose thumbnails are not made here).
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
        dialog.makeThumbnail = [](const ThumbnailRequest&) { return QImage(); };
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
