// The work queue on std::thread: workers sleep on a condition until a task or the end comes.
#include "platform/WorkQueue.h"

#include <new>
#include <system_error>

#include "platform/Thread.h"

CWorkQueue::CWorkQueue(size_t workers) : limit(workers > 0 ? workers : 1) {}

CWorkQueue::~CWorkQueue()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        ending = true;
        tasks.clear();
    }
    wake.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

bool CWorkQueue::Post(Task task)
{
    std::lock_guard<std::mutex> lock(mutex);
    tasks.push_back(std::move(task));
    // A new worker only when none is waiting for this task.
    if (idle < tasks.size() && threads.size() < limit) {
        try {
            threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }
    if (threads.empty()) {
        tasks.pop_back();
        return false;
    }
    wake.notify_one();
    return true;
}

void CWorkQueue::Work()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        ++idle;
        wake.wait(lock, [this] { return ending || !tasks.empty(); });
        --idle;
        if (ending)
            return;
        Task task = std::move(tasks.front());
        tasks.pop_front();
        lock.unlock();
        task();
        task = nullptr;  // what the task holds goes before the next one is waited for
        lock.lock();
    }
}

CWorkQueue& BackgroundQueue()
{
    static CWorkQueue queue(CoreCount());
    return queue;
}
