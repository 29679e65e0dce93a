// A work queue: tasks run in the order posted on a few worker threads of their own, one per core,
// while the poster goes on. The image browser makes its thumbnails on it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CWorkQueue {
public:
    using Task = std::function<void()>;

    // A queue of up to workers threads, each made when a task first needs it.
    explicit CWorkQueue(size_t workers);
    // Drops the tasks not yet begun and waits for the running ones to end.
    ~CWorkQueue();
    CWorkQueue(const CWorkQueue&) = delete;
    CWorkQueue& operator=(const CWorkQueue&) = delete;

    // Queues a task and returns at once; never waits for a running task. False, with nothing
    // queued, when the queue has no thread and none can be made.
    bool Post(Task task);
    // The most tasks that run at once.
    size_t Workers() const { return limit; }

private:
    void Work();

    const size_t limit;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;      // under mutex
    size_t idle = 0;             // workers waiting for a task; under mutex
    bool ending = false;         // under mutex
    std::vector<std::thread> threads;
};

// The program's queue for work in the background: one worker per core. Made on first use, after
// the plug-ins are loaded, so that it ends, waiting for a task that may be running one, before they
// are unloaded at exit.
CWorkQueue& BackgroundQueue();
