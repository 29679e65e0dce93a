// The work queue: tasks posted without waiting, taken in the order posted by at most its workers,
// and at its end the tasks not begun dropped and the running ones waited for.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/WorkQueue.h"

namespace {

// Tasks that hold until released, recording the order they began in and how many ran at once.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int running = 0;
    int mostRunning = 0;
    std::vector<int> begun;
    int ended = 0;

    CWorkQueue::Task Task(int number)
    {
        return [this, number] {
            std::unique_lock<std::mutex> lock(mutex);
            begun.push_back(number);
            mostRunning = std::max(mostRunning, ++running);
            changed.notify_all();
            changed.wait(lock, [this] { return open; });
            --running;
            ++ended;
            changed.notify_all();
        };
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    // Whether the condition came true within a bound only a failing test reaches.
    template <typename Condition>
    bool WaitFor(Condition condition)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), condition);
    }
};

}  // namespace

// Posting returns while every worker is held; never more tasks run at once than the queue's
// workers, and all run once released. One worker begins them exactly in the order posted; two
// record their beginnings in whatever order the scheduler lets them, so there only the set of
// tasks is certain.
TEST(WorkQueue, RunsEveryTaskOnAtMostItsWorkers)
{
    for (size_t workers : {1u, 2u}) {
        SCOPED_TRACE(workers);
        Gate gate;
        CWorkQueue queue(workers);
        EXPECT_EQ(queue.Workers(), workers);
        for (int number = 0; number < 6; ++number)
            ASSERT_TRUE(queue.Post(gate.Task(number)));
        ASSERT_TRUE(gate.WaitFor([&] { return gate.running == static_cast<int>(workers); }));
        gate.Open();
        ASSERT_TRUE(gate.WaitFor([&gate] { return gate.ended == 6; }));
        std::lock_guard<std::mutex> lock(gate.mutex);
        EXPECT_EQ(gate.mostRunning, static_cast<int>(workers));
        std::vector<int> begun = gate.begun;
        if (workers > 1)
            std::sort(begun.begin(), begun.end());
        EXPECT_EQ(begun, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    }
}

// A queue that ends drops the tasks not begun and waits for the one running.
TEST(WorkQueue, EndDropsWaitingTasks)
{
    Gate gate;
    auto queue = std::make_unique<CWorkQueue>(1);
    for (int number = 0; number < 3; ++number)
        ASSERT_TRUE(queue->Post(gate.Task(number)));
    ASSERT_TRUE(gate.WaitFor([&gate] { return gate.running == 1; }));
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.Open();
    });
    queue.reset();
    opener.join();
    std::lock_guard<std::mutex> lock(gate.mutex);
    EXPECT_EQ(gate.ended, 1);
    EXPECT_EQ(gate.begun, std::vector<int>{0});
}
