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
// workers, and all run once released.
TEST(WorkQueue, RunsEveryTaskOnAtMostItsWorkers)
{
    Gate gate;
    CWorkQueue queue(2);
    EXPECT_EQ(queue.Workers(), 2u);
    for (int number = 0; number < 6; ++number)
        ASSERT_TRUE(queue.Post(gate.Task(number)));
    ASSERT_TRUE(gate.WaitFor([&gate] { return gate.running == 2; }));
    gate.Open();
    ASSERT_TRUE(gate.WaitFor([&gate] { return gate.ended == 6; }));
    std::lock_guard<std::mutex> lock(gate.mutex);
    EXPECT_EQ(gate.mostRunning, 2);
    // Two workers record their beginnings in whatever order the scheduler lets them, so only the
    // set of tasks is certain here; the order is checked on a single worker below.
    std::vector<int> ran = gate.begun;
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// On one worker the tasks begin exactly in the order posted.
TEST(WorkQueue, OneWorkerRunsTasksInTheOrderPosted)
{
    Gate gate;
    CWorkQueue queue(1);
    for (int number = 0; number < 6; ++number)
        ASSERT_TRUE(queue.Post(gate.Task(number)));
    ASSERT_TRUE(gate.WaitFor([&gate] { return gate.running == 1; }));
    gate.Open();
    ASSERT_TRUE(gate.WaitFor([&gate] { return gate.ended == 6; }));
    std::lock_guard<std::mutex> lock(gate.mutex);
    EXPECT_EQ(gate.mostRunning, 1);
    EXPECT_EQ(gate.begun, (std::vector<int>{0, 1, 2, 3, 4, 5}));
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
