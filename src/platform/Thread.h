// Worker threads: a procedure on a thread of its own, started suspended, resumed, asked for its
// exit code and waited for. And work shared among the machine's cores.
#pragma once

#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The exit code of a thread that has not ended yet. A procedure must not return it.
constexpr uint32_t STILL_ACTIVE = 259;

class CWorkerThread {
public:
    using Procedure = std::function<uint32_t()>;

    // A new thread that holds, suspended, until Resume; null when no thread can be made.
    static std::unique_ptr<CWorkerThread> BeginSuspended(Procedure procedure);
    // Waits for the thread to end.
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Lets the suspended thread run its procedure.
    void Resume();
    // The procedure's result once the thread has ended, STILL_ACTIVE before. Once a result is
    // seen here, everything the procedure wrote is visible to the caller.
    uint32_t ExitCode() const;
    // Blocks without a time limit until the thread has ended. A thread that was never resumed
    // ends without running its procedure, with exit code 0.
    void Wait();

private:
    explicit CWorkerThread(Procedure procedure);
    void Run();

    Procedure procedure;
    std::mutex mutex;
    std::condition_variable wake;
    bool resumed = false;
    bool abandoned = false;
    std::atomic<uint32_t> exitCode{STILL_ACTIVE};
    std::thread thread;
};

// The number of the machine's cores, at least 1.
size_t CoreCount();

// Splits the indices below count into contiguous ranges, a few for each core of the machine, and
// runs work(begin, end) for each, in parallel on the calling thread and a few helper threads made
// once, on first use, and ended at exit; returns once every range is done. The ranges must not
// write anything in common. Without helpers (one core, no thread to be had, or all of them busy
// with another call, as for a call from inside work) the calling thread works through them all.
// A range that throws has the ranges not yet begun skipped; once every range begun has ended, the
// first exception is thrown again on the calling thread. No thread runs work after the return.
void SplitAcrossCores(size_t count, const std::function<void(size_t begin, size_t end)>& work);
