// Work split among the cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Thread.h"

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

// Work is shared with a helper whenever the machine has one: each range waits until a second
// thread has begun one. On one core it all stays with the calling thread.
TEST(SplitAcrossCores, SharesLongWork)
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::set<std::thread::id> threads;
    const size_t wanted = CoreCount() > 1 ? 2 : 1;
    SplitAcrossCores(64, [&](size_t, size_t) {
        std::unique_lock<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
        arrived.notify_all();
        arrived.wait(lock, [&] { return threads.size() >= wanted; });
    });
    EXPECT_EQ(threads.size() > 1, CoreCount() > 1);
}

namespace {

// Ranges that meet: the first range on the calling thread and the first on a helper each wait
// until the other side has begun one, so that both take part in every call.
class CMeeting {
public:
    explicit CMeeting(std::thread::id caller) : caller(caller) {}

    // Marks this thread's side as begun and waits for the other; true on the calling thread.
    bool Meet()
    {
        const bool onCaller = std::this_thread::get_id() == caller;
        std::unique_lock<std::mutex> lock(mutex);
        (onCaller ? callerBegun : helperBegun) = true;
        met.notify_all();
        met.wait(lock, [this] { return callerBegun && helperBegun; });
        return onCaller;
    }

private:
    const std::thread::id caller;
    std::mutex mutex;
    std::condition_variable met;
    bool callerBegun = false;
    bool helperBegun = false;
};

// Set on a thread the first time it works on a range of SplitAcrossCores.
thread_local bool t_workedBefore = false;

}  // namespace

// A range that throws, on the calling thread or on a helper, hands its exception to the caller,
// and no range is still running (or begins) once SplitAcrossCores has returned.
TEST(SplitAcrossCores, CarriesTheFirstExceptionBackToTheCaller)
{
    if (CoreCount() < 2)
        GTEST_SKIP() << "one core: every range runs on the calling thread";
    struct Case {
        const char* name;
        bool throwOnCaller;
        bool outOfMemory;  // std::bad_alloc, else std::runtime_error
    };
    const Case cases[] = {
        {"bad_alloc on the caller", true, true},
        {"bad_alloc on a helper", false, true},
        {"runtime_error on the caller", true, false},
        {"runtime_error on a helper", false, false},
    };
    for (const Case& c : cases) {
        CMeeting meeting(std::this_thread::get_id());
        std::atomic<int> running{0};
        std::atomic<bool> thrown{false};
        std::atomic<bool> returned{false};
        std::atomic<int> lateRanges{0};
        bool caught = false;
        try {
            SplitAcrossCores(64, [&](size_t, size_t) {
                if (returned)
                    ++lateRanges;
                ++running;
                const bool onCaller = meeting.Meet();
                if (onCaller == c.throwOnCaller && !thrown.exchange(true)) {
                    --running;
                    if (c.outOfMemory)
                        throw std::bad_alloc();
                    throw std::runtime_error(c.name);
                }
                // The other side outlasts the throw a little, as real work would.
                while (!thrown)
                    std::this_thread::yield();
                for (int spin = 0; spin < 1000; ++spin)
                    std::this_thread::yield();
                --running;
            });
        } catch (const std::bad_alloc&) {
            caught = c.outOfMemory;
        } catch (const std::runtime_error& error) {
            caught = !c.outOfMemory && std::string(error.what()) == c.name;
        }
        EXPECT_EQ(running, 0) << c.name;
        returned = true;
        EXPECT_TRUE(caught) << c.name;
        // A call after the throw shares its work as before.
        std::atomic<size_t> covered{0};
        SplitAcrossCores(100, [&covered](size_t begin, size_t end) { covered += end - begin; });
        EXPECT_EQ(covered, 100u) << c.name;
        EXPECT_EQ(lateRanges, 0) << c.name;
    }
}

// The helpers are made once: many calls that each share their work with a helper run it on no
// more threads than the machine has cores.
TEST(SplitAcrossCores, ReusesItsHelpers)
{
    if (CoreCount() < 2)
        GTEST_SKIP() << "one core: no helpers";
    std::atomic<int> newThreads{0};
    for (int call = 0; call < 20; ++call) {
        CMeeting meeting(std::this_thread::get_id());
        SplitAcrossCores(16, [&](size_t, size_t) {
            meeting.Meet();
            if (!t_workedBefore)
                ++newThreads;
            t_workedBefore = true;
        });
    }
    EXPECT_LE(newThreads, static_cast<int>(CoreCount()));
}

// Work that shares work of its own among the cores (on the calling thread or on a helper) is done
// whole, without waiting for helpers that are busy with the outer call.
TEST(SplitAcrossCores, NestedCallsFinish)
{
    constexpr size_t kOuter = 40;
    constexpr size_t kInner = 300;
    std::vector<std::atomic<int>> visits(kOuter * kInner);
    SplitAcrossCores(kOuter, [&visits](size_t begin, size_t end) {
        for (size_t outer = begin; outer < end; ++outer)
            SplitAcrossCores(kInner, [&visits, outer](size_t first, size_t last) {
                for (size_t inner = first; inner < last; ++inner)
                    ++visits[outer * kInner + inner];
            });
    });
    EXPECT_EQ(std::count_if(visits.begin(), visits.end(), [](const std::atomic<int>& v) { return v == 1; }),
              static_cast<std::ptrdiff_t>(visits.size()));
}

// Calls from several threads at once (the browser's worker beside the board) each finish whole.
TEST(SplitAcrossCores, CallsFromSeveralThreadsFinish)
{
    constexpr size_t kCount = 5000;
    std::vector<std::vector<int>> visits(3, std::vector<int>(kCount, 0));
    std::vector<std::thread> callers;
    for (auto& own : visits)
        callers.emplace_back([&own] {
            for (int round = 0; round < 20; ++round)
                SplitAcrossCores(kCount, [&own](size_t begin, size_t end) {
                    for (size_t i = begin; i < end; ++i)
                        ++own[i];
                });
        });
    for (std::thread& caller : callers)
        caller.join();
    for (const auto& own : visits)
        EXPECT_EQ(std::count(own.begin(), own.end(), 20), static_cast<std::ptrdiff_t>(kCount));
}
