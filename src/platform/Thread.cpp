// Worker threads on std::thread: a suspended thread waits for its resume signal.
#include "platform/Thread.h"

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
