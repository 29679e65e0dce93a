// The first puzzle of a fresh process against the ones after it: builds the largest puzzle (80 x 60
// pieces of a 1600 x 1200 BMP, through the plug-in, on a 1920 x 1080 board) as the new-puzzle flow
// does, in a new process each time, so that the kernel's handing out of fresh memory counts.
//
//   first_puzzle [runs]          writes the picture, runs the measurement runs times (5 by
//                                default) and prints the medians
//   first_puzzle PICTURE COUNT   one run: builds the puzzle COUNT times and prints, per build,
//                                its milliseconds (wall clock and processor time) and minor page
//                                faults, then the peak resident size
//
// Processor time counts every thread of the process: a puzzle is built on all the machine's cores.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "../tests/support/BmpWriter.h"
#include "../tests/support/FakeWindow.h"
#include "../tests/support/ScratchFolder.h"
#include "game/Display.h"
#include "image/Services.h"
#include "game/Puzzle.h"

extern char** environ;

namespace {

constexpr int kBuilds = 2;

double ProcessorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// One build as the new-puzzle flow makes it; false when the picture did not load.
bool BuildPuzzle(const char* path)
{
    g_pictureWidth = 1600;
    g_pictureHeight = 1200;
    g_puzzle.seed = 20240601;
    bool started = g_puzzle.Start(path, 80, 60);
    g_puzzle.ShuffleDepth();
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    return started;
}

int RunOnce(const char* path, int count)
{
    // A full-HD board; nothing is presented, so the window's copy of a shown frame costs nothing.
    static CFakeWindow window(1920, 1080);
    g_display.InitWindowed(&window);
    g_puzzle.SetReady();
    for (int i = 0; i < count; ++i) {
        long faults = MinorFaults();
        double processor = ProcessorMs();
        auto start = std::chrono::steady_clock::now();
        if (!BuildPuzzle(path)) {
            std::fprintf(stderr, "the picture did not load\n");
            return 1;
        }
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf("%.3f %.3f %ld ", took.count(), ProcessorMs() - processor, MinorFaults() - faults);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs this program on the picture and reads its line: per build milliseconds (wall, processor)
// and faults, then the peak resident size in KiB. The whole process's figures come from wait4.
bool Spawn(const std::string& path, std::vector<double>& figures, double& processMs, long& processFaults)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    std::string self = "/proc/self/exe";
    std::string count = std::to_string(kBuilds);
    char* arguments[] = {self.data(), const_cast<char*>(path.c_str()), count.data(), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int failed = posix_spawn(&child, self.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    if (failed) {
        close(channel[0]);
        return false;
    }
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    processMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    processFaults = usage.ru_minflt;
    figures.clear();
    for (const char* at = text.c_str(); *at;) {
        char* end = nullptr;
        double value = std::strtod(at, &end);
        if (end == at)
            break;
        figures.push_back(value);
        at = end;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && figures.size() == 3 * kBuilds + 1;
}

int Measure(int runs)
{
    ScratchFolder folder;
    BmpPicture picture;
    picture.width = 1600;
    picture.height = 1200;
    picture.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 0x010203 + y * 0x030100) & 0xFFFFFF; };
    std::string path = folder.Write("picture.bmp", WriteBmp(picture));

    std::vector<double> firstMs, firstCpu, firstFaults, warmMs, warmCpu, warmFaults, peak, processMs, processFaults;
    for (int run = 0; run < runs; ++run) {
        std::vector<double> figures;
        double ms = 0;
        long faults = 0;
        if (!Spawn(path, figures, ms, faults)) {
            std::fprintf(stderr, "run %d failed\n", run + 1);
            return 1;
        }
        firstMs.push_back(figures[0]);
        firstCpu.push_back(figures[1]);
        firstFaults.push_back(figures[2]);
        warmMs.push_back(figures[3]);
        warmCpu.push_back(figures[4]);
        warmFaults.push_back(figures[5]);
        peak.push_back(figures[6] / 1024);
        processMs.push_back(ms);
        processFaults.push_back(static_cast<double>(faults));
    }
    std::printf("medians of %d fresh processes, 80 x 60 pieces of a 1600 x 1200 BMP on a 1920 x 1080 board\n", runs);
    std::printf("                 wall clock   processor  minor page faults\n");
    std::printf("  first puzzle   %8.1f ms  %8.1f ms  %7.0f\n", Median(firstMs), Median(firstCpu), Median(firstFaults));
    std::printf("  second puzzle  %8.1f ms  %8.1f ms  %7.0f\n", Median(warmMs), Median(warmCpu), Median(warmFaults));
    std::printf("  whole process  %8.1f ms               %7.0f  (start, two puzzles, exit)\n",
                Median(processMs), Median(processFaults));
    std::printf("  peak resident  %8.1f MiB\n", Median(peak));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    StartServices();
    if (argc == 3)
        return RunOnce(argv[1], std::atoi(argv[2]));
    int runs = argc == 2 ? std::atoi(argv[1]) : 5;
    return Measure(std::max(runs, 1));
}
