// Working memory: the allocator's settings and the huge-page advice on the grown heap.
#include "platform/Memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The allocator's ceiling for blocks it may take from the heap instead of mapping them.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
// The allocator's own limit of mapped blocks, restored after the reservation.
constexpr int kMostMappedBlocks = 65536;
constexpr uintptr_t kHugePage = uintptr_t{2} * 1024 * 1024;
// More than the live buffers of the largest puzzle (80 x 60 pieces of a 1600 x 1200 picture on a
// full-HD board) while the next picture loads, about 75 MiB: pages never touched cost nothing.
constexpr size_t kWorkingMemory = size_t{96} * 1024 * 1024;

}  // namespace

void ReserveWorkingMemory()
{
    // Larger blocks (pictures of more than 32 MiB) are still mapped and given back on their own.
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    // Freed memory at the heap's end is never handed back: the next puzzle reuses it.
    mallopt(M_TRIM_THRESHOLD, -1);

    // One block of the whole size, taken from the heap (mapping is off meanwhile) and given back:
    // the heap then holds it, untouched but for the allocator's words at its two ends. Advice on
    // its whole 2 MiB pages comes before anything else touches them, since a huge page can only
    // back a range that has no small page yet.
    mallopt(M_MMAP_MAX, 0);
    void* block = std::malloc(kWorkingMemory);
    mallopt(M_MMAP_MAX, kMostMappedBlocks);
    if (!block)
        return;
    uintptr_t first = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    uintptr_t last = (reinterpret_cast<uintptr_t>(block) + kWorkingMemory) & ~(kHugePage - 1);
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    std::free(block);
}
