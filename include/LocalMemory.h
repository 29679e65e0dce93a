// Movable memory blocks: the handles that plug-ins hand to the host. Inline, so that a plug-in and
// the host allocate and free with the same allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

struct LocalBlock {
    uint64_t size;
    uint32_t flags;
    uint32_t lockCount;
};
static_assert(sizeof(LocalBlock) == 16, "the bytes must start 16 bytes after the block header");

using HLOCAL = LocalBlock*;

constexpr uint32_t LMEM_FIXED = 0x0000;
constexpr uint32_t LMEM_MOVEABLE = 0x0002;
constexpr uint32_t LMEM_ZEROINIT = 0x0040;

// Returns null when the size cannot be allocated.
inline HLOCAL LocalAlloc(uint32_t flags, size_t size)
{
    if (size > SIZE_MAX - sizeof(LocalBlock))
        return nullptr;
    void* memory = (flags & LMEM_ZEROINIT) ? std::calloc(1, sizeof(LocalBlock) + size)
                                           : std::malloc(sizeof(LocalBlock) + size);
    if (!memory)
        return nullptr;
    HLOCAL block = static_cast<HLOCAL>(memory);
    block->size = size;
    block->flags = flags;
    block->lockCount = 0;
    return block;
}

inline void* LocalLock(HLOCAL block)
{
    if (!block)
        return nullptr;
    ++block->lockCount;
    return reinterpret_cast<unsigned char*>(block) + sizeof(LocalBlock);
}

inline bool LocalUnlock(HLOCAL block)
{
    if (!block || block->lockCount == 0)
        return false;
    return --block->lockCount != 0;
}

inline size_t LocalSize(HLOCAL block)
{
    return block ? static_cast<size_t>(block->size) : 0;
}

// Returns null on success, like the call it stands for.
inline HLOCAL LocalFree(HLOCAL block)
{
    std::free(block);
    return nullptr;
}
