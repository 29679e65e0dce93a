// Worker threads on std::thread: a suspended thread waits for its resume signal. Work shared
// among the cores runs on short-lived helper threads.
#include "platform/Thread.h"

#include <algorithm>
#include <system_error>

CWorkerThread::CWorkerThread(Procedure procedure) : procedure(std::move(procedure)) {}

std::unique_ptr<CWorkerThread> CWorkerThread::BeginSuspended(Procedure procedure)
{
    std::unique_ptr<CWorkerThread> worker(new CWorkerThread(std::move(procedure)));
    try {
        worker->thread = std::thread([target = worker.get()] { target->Run(); });
    } catch (const std::system_error&) {
        return nullptr;  // the system has no thread to give
    }
    return worker;
}

CWorkerThread::~CWorkerThread()
{
    Wait();
}

void CWorkerThread::Run()
{
    bool run;
    {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return resumed || abandoned; });
        run = resumed;
    }
    uint32_t result = run ? procedure() : 0;
    exitCode.store(result, std::memory_order_release);
}

void CWorkerThread::Resume()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        resumed = true;
    }
    wake.notify_one();
}

uint32_t CWorkerThread::ExitCode() const
{
    return exitCode.load(std::memory_order_acquire);
}

void CWorkerThread::Wait()
{
    if (!thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!resumed)
            abandoned = true;
    }
    wake.notify_one();
    thread.join();
}

size_t CoreCount()
{
    return std::max(std::thread::hardware_concurrency(), 1u);
}

void SplitAcrossCores(size_t count, const std::function<void(size_t begin, size_t end)>& work)
{
    const size_t helpers = std::min(CoreCount(), count) - (count > 0 ? 1 : 0);
    if (helpers == 0) {
        if (count > 0)
            work(0, count);
        return;
    }
    // The work goes in a few ranges per core, taken in turn by whichever thread is free. A helper
    // may start late (its core is busy, or asleep and slow to wake): the calling thread then takes
    // its ranges too, and waits at most for the ranges already begun, never for a helper to start.
    // A helper that starts after the last range was taken ends at once; it holds on to the shared
    // state, never to the caller's work.
    struct Shared {
        const std::function<void(size_t, size_t)>* work;
        size_t count;
        size_t ranges;
        std::atomic<size_t> next{0};
        std::atomic<size_t> finished{0};
        std::mutex mutex;
        std::condition_variable allFinished;
    };
    constexpr size_t kRangesPerCore = 4;
    auto shared = std::make_shared<Shared>();
    shared->work = &work;
    shared->count = count;
    shared->ranges = std::min(count, (helpers + 1) * kRangesPerCore);
    auto takeRanges = [](Shared& state) {
        for (size_t range; (range = state.next.fetch_add(1)) < state.ranges;) {
            (*state.work)(state.count * range / state.ranges, state.count * (range + 1) / state.ranges);
            if (state.finished.fetch_add(1) + 1 == state.ranges) {
                std::lock_guard<std::mutex> lock(state.mutex);
                state.allFinished.notify_all();
            }
        }
    };
    for (size_t helper = 0; helper < helpers; ++helper) {
        try {
            std::thread([shared, takeRanges] { takeRanges(*shared); }).detach();
        } catch (const std::system_error&) {
            break;  // no thread to be had: the calling thread does it all
        }
    }
    takeRanges(*shared);
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->allFinished.wait(lock, [&shared] { return shared->finished.load() == shared->ranges; });
}
