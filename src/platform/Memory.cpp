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
// The live buffers of the largest puzzle (80 x 60 pieces of a 1600 x 1200 picture on a full-HD
// board) while the next picture loads: about 90 MiB.
constexpr size_t kWorkingMemory = size_t{96} * 1024 * 1024;

void Reserve()
{
    // Larger blocks (pictures of more than 32 MiB) are still mapped and given back on their own.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
    // Freed memory at the heap's end is never handed back: the next puzzle reuses it.
    mallopt(M_TRIM_THRESHOLD, -1);

    // Take the heap's growth in blocks, which all come from the heap now, and give them back to
    // the allocator: the heap then ends the working memory's size beyond the first of them, none of it touched.
    std::vector<void*> blocks;
    blocks.reserve(kWorkingMemory / kGrowthStep + 1);
    for (size_t taken = 0; taken < kWorkingMemory; taken += kGrowthStep) {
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

}  // namespace

void ReserveWorkingMemory()
{
    // Once, whichever thread comes first: the image browser loads pictures on a worker of its own.
    [[maybe_unused]] static const bool reserved = (Reserve(), true);
}
