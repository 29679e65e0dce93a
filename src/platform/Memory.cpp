// Working memory: the allocator's settings and the huge-page advice on the grown heap.
#include "platform/Memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The allocator's ceiling for blocks it may take from the heap instead of mapping them.
constexpr size_t kLargestHeapBlock = size_t{32} * 1024 * 1024;
// The heap is grown in blocks of this size, each below the ceiling.
constexpr size_t kGrowthStep = size_t{16} * 1024 * 1024;
constexpr uintptr_t kHugePage = uintptr_t{2} * 1024 * 1024;

bool g_reserved = false;

}  // namespace

void ReserveWorkingMemory(size_t bytes)
{
    if (g_reserved)
        return;
    g_reserved = true;
    // Larger blocks (pictures beyond 8 megapixels) are still mapped and given back on their own.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
    // Freed memory at the heap's end is never handed back: the next puzzle reuses it.
    mallopt(M_TRIM_THRESHOLD, -1);

    // Take the heap's growth in blocks, which all come from the heap now, and give them back to
    // the allocator: the heap then ends at least bytes beyond the first of them, none of it touched.
    std::vector<void*> blocks;
    blocks.reserve(bytes / kGrowthStep + 1);
    for (size_t taken = 0; taken < bytes; taken += kGrowthStep) {
        void* block = std::malloc(kGrowthStep);
        if (!block)
            break;
        blocks.push_back(block);
    }
    void* end = sbrk(0);
    if (!blocks.empty() && end != reinterpret_cast<void*>(-1)) {
        uintptr_t first = (reinterpret_cast<uintptr_t>(blocks.front()) + kHugePage - 1) & ~(kHugePage - 1);
        uintptr_t last = reinterpret_cast<uintptr_t>(end) & ~(kHugePage - 1);
        // Blocks that were mapped after all (a heap that cannot grow) lie elsewhere: no advice.
        if (first < last)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    for (void* block : blocks)
        std::free(block);
}
