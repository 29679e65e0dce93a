// Worker threads on std::thread: a suspended thread waits for its resume signal.
#include "platform/Thread.h"

#include <algorithm>
#include <system_error>
#include <vector>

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
    const size_t parts = std::min(CoreCount(), count);
    std::vector<std::unique_ptr<CWorkerThread>> workers;
    for (size_t part = 1; part < parts; ++part) {
        const size_t begin = count * part / parts;
        const size_t end = count * (part + 1) / parts;
        std::unique_ptr<CWorkerThread> worker = CWorkerThread::BeginSuspended([&work, begin, end] {
            work(begin, end);
            return 0u;
        });
        if (!worker) {
            work(begin, end);
            continue;
        }
        worker->Resume();
        workers.push_back(std::move(worker));
    }
    if (parts > 0)
        work(0, count / parts);
    for (std::unique_ptr<CWorkerThread>& worker : workers)
        worker->Wait();
}
