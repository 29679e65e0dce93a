// Work shared among the cores runs on a pool of helper threads made once.
#include "platform/Thread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

size_t CoreCount()
{
    return std::max(std::thread::hardware_concurrency(), 1u);
}

namespace {

// One call's ranges, on the calling thread's stack.
struct SharedWork {
    const std::function<void(size_t, size_t)>* work;
    size_t count;
    size_t ranges;
    std::atomic<size_t> next{0};  // the first range not yet taken
    size_t running = 0;           // ranges taken by helpers and not yet ended; under the pool's mutex
    std::exception_ptr failure;   // the first exception of a range; under the pool's mutex
};

// Runs one range of shared. A range that throws keeps the first exception for the caller and has
// the ranges not yet taken skipped.
void RunRange(SharedWork& shared, size_t range, std::mutex& mutex)
{
    try {
        (*shared.work)(shared.count * range / shared.ranges, shared.count * (range + 1) / shared.ranges);
    } catch (...) {
        shared.next = shared.ranges;
        std::lock_guard<std::mutex> lock(mutex);
        if (!shared.failure)
            shared.failure = std::current_exception();
    }
}

// Set once the pool has ended: a call from a later static destructor works alone.
std::atomic<bool> g_helpersEnded{false};

// One helper for each core but the calling thread's, asleep between calls. One call at a time
// shares them: a call from inside work, or from another thread meanwhile, is done by its own
// thread, so nothing waits on a helper that waits in turn.
class CHelperPool {
public:
    CHelperPool()
    {
        try {
            helpers.reserve(CoreCount() - 1);
            while (helpers.size() < CoreCount() - 1)
                helpers.emplace_back([this] { Help(); });
        } catch (const std::system_error&) {
            // No more threads to be had: the helpers made so far share the work.
        } catch (const std::bad_alloc&) {
        }
    }
    ~CHelperPool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ending = true;
        }
        wake.notify_all();
        for (std::thread& helper : helpers)
            helper.join();
        g_helpersEnded = true;
    }
    CHelperPool(const CHelperPool&) = delete;
    CHelperPool& operator=(const CHelperPool&) = delete;

    // Runs every range of shared on the calling thread and the helpers that are free to take
    // one; false, with nothing run, when the pool is busy or has no helper.
    bool Share(SharedWork& shared)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (busy || helpers.empty())
                return false;
            busy = true;
            offered = &shared;
        }
        wake.notify_all();
        // A helper may be slow to wake: the calling thread takes the ranges left meanwhile, and
        // waits only for those a helper has begun. Withdrawn, shared is out of every helper's reach.
        for (size_t range; (range = shared.next++) < shared.ranges;)
            RunRange(shared, range, mutex);
        std::unique_lock<std::mutex> lock(mutex);
        offered = nullptr;
        rangeEnded.wait(lock, [&shared] { return shared.running == 0; });
        busy = false;
        return true;
    }

private:
    void Help()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return ending || (offered && offered->next < offered->ranges); });
            if (ending)
                return;
            // Taken under the lock, so that the call cannot end before the range is counted.
            SharedWork& shared = *offered;
            const size_t range = shared.next++;
            if (range >= shared.ranges)
                continue;
            ++shared.running;
            lock.unlock();
            RunRange(shared, range, mutex);
            lock.lock();
            if (--shared.running == 0)
                rangeEnded.notify_one();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;        // for the helpers: ranges offered, or the end
    std::condition_variable rangeEnded;  // for the caller: a helper's range is done
    SharedWork* offered = nullptr;
    bool busy = false;
    bool ending = false;
    std::vector<std::thread> helpers;
};

}  // namespace

void SplitAcrossCores(size_t count, const std::function<void(size_t begin, size_t end)>& work)
{
    // The work goes in a few ranges per core, taken in turn by whichever thread is free.
    constexpr size_t kRangesPerCore = 4;
    SharedWork shared;
    shared.work = &work;
    shared.count = count;
    shared.ranges = std::min(count, CoreCount() * kRangesPerCore);
    if (shared.ranges > 1 && !g_helpersEnded) {
        // Made on first use and ended at exit, before anything made earlier.
        static CHelperPool pool;
        if (pool.Share(shared)) {
            if (shared.failure)
                std::rethrow_exception(shared.failure);
            return;
        }
    }
    if (count > 0)
        work(0, count);
}
