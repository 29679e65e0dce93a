// The worker thread: held until resumed, its exit code, and the hand-over of what it wrote; and work
// split among the cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Thread.h"

// A suspended worker runs nothing and reports "still active" until it is resumed; then it ends
// with its procedure's result.
TEST(WorkerThread, RunsOnlyOnceResumed)
{
    std::atomic<bool> ran{false};
    auto worker = CWorkerThread::BeginSuspended([&ran] {
        ran = true;
        return 7u;
    });
    ASSERT_NE(worker, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ran);
    EXPECT_EQ(worker->ExitCode(), STILL_ACTIVE);
    worker->Resume();
    worker->Wait();
    EXPECT_TRUE(ran);
    EXPECT_EQ(worker->ExitCode(), 7u);
    worker->Wait();  // a second wait returns at once
    EXPECT_EQ(worker->ExitCode(), 7u);
}

// Waiting for or deleting a worker that was never resumed ends it without running its procedure.
TEST(WorkerThread, NeverResumedEndsWithoutRunning)
{
    std::atomic<int> runs{0};
    auto waited = CWorkerThread::BeginSuspended([&runs] { return static_cast<uint32_t>(++runs); });
    ASSERT_NE(waited, nullptr);
    waited->Wait();
    EXPECT_EQ(waited->ExitCode(), 0u);
    auto deleted = CWorkerThread::BeginSuspended([&runs] { return static_cast<uint32_t>(++runs); });
    ASSERT_NE(deleted, nullptr);
    deleted.reset();
    EXPECT_EQ(runs, 0);
}

// Polling the exit code is enough to read what the procedure wrote without a lock: the browser
// collects its thumbnails this way (and the thread sanitizer checks the claim).
TEST(WorkerThread, ExitCodeHandsOverTheProcedureWrites)
{
    for (int round = 0; round < 20; ++round) {
        std::vector<int> written;
        auto worker = CWorkerThread::BeginSuspended([&written, round] {
            written.assign(1000, round);
            return 1u;
        });
        ASSERT_NE(worker, nullptr);
        worker->Resume();
        while (worker->ExitCode() == STILL_ACTIVE)
            std::this_thread::yield();
        ASSERT_EQ(written.size(), 1000u);
        EXPECT_EQ(written.back(), round);
        worker.reset();
    }
}

// Every index is worked on exactly once, in contiguous ranges, and the call returns only when all
// of them are done.
TEST(SplitAcrossCores, CoversEveryIndexOnce)
{
    for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{1201}}) {
        std::mutex mutex;
        std::vector<int> visits(count, 0);
        std::vector<std::pair<size_t, size_t>> ranges;
        SplitAcrossCores(count, [&](size_t begin, size_t end) {
            ASSERT_LT(begin, end);
            for (size_t i = begin; i < end; ++i)
                ++visits[i];
            std::lock_guard<std::mutex> lock(mutex);
            ranges.emplace_back(begin, end);
        });
        EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), static_cast<std::ptrdiff_t>(count)) << count;
        std::sort(ranges.begin(), ranges.end());
        for (size_t i = 1; i < ranges.size(); ++i)
            EXPECT_EQ(ranges[i].first, ranges[i - 1].second) << count;
    }
}

// Work long enough for a helper to start is shared with it; on one core it all stays with the
// calling thread.
TEST(SplitAcrossCores, SharesLongWork)
{
    std::mutex mutex;
    std::set<std::thread::id> threads;
    SplitAcrossCores(64, [&](size_t, size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(threads.size() > 1, CoreCount() > 1);
}
