// Software surfaces: memory blocks of 32-bit XRGB pixels, rows top line first without gaps.
#include "platform/Surface.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

// Uploads read pixels' bytes as four-byte words, lowest byte first.
static_assert(std::endian::native == std::endian::little);

namespace {
bool g_failLocks = false;

// Copies up to this size (a large piece) have their lines asked for in advance.
constexpr int64_t kPrefetchedPixels = 64 * 64;

// Copies the pixels of a row that differ from the key. Four at a time, every load before any
// store and a select rather than a branch, so that the compiler turns each block into vector code.
void CopyKeyedRow(uint32_t* to, const uint32_t* from, int32_t count, uint32_t key)
{
    int32_t x = 0;
    for (; x + 4 <= count; x += 4) {
        uint32_t source[4];
        uint32_t target[4];
        for (int i = 0; i < 4; ++i) {
            source[i] = from[x + i];
            target[i] = to[x + i];
        }
        for (int i = 0; i < 4; ++i)
            to[x + i] = source[i] != key ? source[i] : target[i];
    }
    for (; x < count; ++x)
        to[x] = from[x] != key ? from[x] : to[x];
}
}  // namespace

CSurface::CSurface(int32_t width, int32_t height, uint32_t* pixels) : width(width), height(height), pixels(pixels) {}

void CSurface::operator delete(void* block)
{
    ::operator delete(block);
}

std::unique_ptr<CSurface> CSurface::Create(int32_t width, int32_t height)
{
    return Make(width, height, true);
}

std::unique_ptr<CSurface> CSurface::CreateUncleared(int32_t width, int32_t height)
{
    return Make(width, height, false);
}

std::unique_ptr<CSurface> CSurface::Make(int32_t width, int32_t height, bool cleared)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    static_assert(sizeof(CSurface) % alignof(uint32_t) == 0);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (count > (SIZE_MAX - sizeof(CSurface)) / sizeof(uint32_t))
        return nullptr;
    void* block = ::operator new(sizeof(CSurface) + count * sizeof(uint32_t), std::nothrow);
    if (!block)
        return nullptr;
    uint32_t* pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(block) + sizeof(CSurface));
    // Cleared, so that a surface nobody has drawn into yet shows black rather than stale memory.
    if (cleared)
        std::fill_n(pixels, count, 0u);
    return std::unique_ptr<CSurface>(new (block) CSurface(width, height, pixels));
}

void CSurface::Fill(uint32_t value)
{
    FillRows(value, 0, height);
}

void CSurface::FillRows(uint32_t value, int32_t top, int32_t bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, height);
    if (top < bottom)
        std::fill(pixels + static_cast<size_t>(top) * static_cast<size_t>(width),
                  pixels + static_cast<size_t>(bottom) * static_cast<size_t>(width), value);
}

void CSurface::SetColourKey(uint32_t key)
{
    colourKey = key;
    hasColourKey = true;
}

bool CSurface::Copy(const SurfaceRect& destination, const CSurface& source, const SurfaceRect& sourceRect,
                    bool keyed)
{
    // 64-bit arithmetic, so that no rectangle can overflow it.
    int64_t copyWidth = int64_t{destination.right} - destination.left;
    int64_t copyHeight = int64_t{destination.bottom} - destination.top;
    if (copyWidth != int64_t{sourceRect.right} - sourceRect.left ||
        copyHeight != int64_t{sourceRect.bottom} - sourceRect.top)
        return false;
    if (copyWidth < 0 || copyHeight < 0 || &source == this || (keyed && !source.hasColourKey))
        return false;

    // Clip both rectangles together, so that they keep the same size, to both surfaces.
    int64_t destinationX = destination.left;
    int64_t destinationY = destination.top;
    int64_t sourceX = sourceRect.left;
    int64_t sourceY = sourceRect.top;
    int64_t cut = std::max({int64_t{0}, -destinationX, -sourceX});
    destinationX += cut;
    sourceX += cut;
    copyWidth -= cut;
    cut = std::max({int64_t{0}, -destinationY, -sourceY});
    destinationY += cut;
    sourceY += cut;
    copyHeight -= cut;
    copyWidth = std::min({copyWidth, width - destinationX, source.width - sourceX});
    copyHeight = std::min({copyHeight, height - destinationY, source.height - sourceY});
    if (copyWidth <= 0 || copyHeight <= 0)
        return true;

    const uint32_t* from = source.pixels + sourceY * source.width + sourceX;
    uint32_t* to = pixels + destinationY * width + destinationX;
    // Both now fit inside a surface, so 32 bits hold them.
    int32_t rowLength = static_cast<int32_t>(copyWidth);
    // The rows of a piece-sized copy lie far apart in a large target, and small sources lie
    // anywhere in memory; asking for all of their lines first lets the cache misses overlap
    // instead of coming one row at a time. Large copies stream well on their own, and prefetching
    // all of them would only evict their first lines before use.
    if (copyHeight * rowLength <= kPrefetchedPixels) {
        for (int64_t row = 0; row < copyHeight; ++row) {
            for (int32_t x = 0; x < rowLength; x += 16) {
                __builtin_prefetch(from + row * source.width + x);
                __builtin_prefetch(to + row * width + x, 1);
            }
            __builtin_prefetch(from + row * source.width + rowLength - 1);
            __builtin_prefetch(to + row * width + rowLength - 1, 1);
        }
    }
    for (int64_t row = 0; row < copyHeight; ++row) {
        if (keyed)
            CopyKeyedRow(to, from, rowLength, source.colourKey);
        else
            std::memcpy(to, from, static_cast<size_t>(rowLength) * sizeof(uint32_t));
        from += source.width;
        to += width;
    }
    return true;
}

bool CSurface::Lock(SurfaceLock& lock) const
{
    if (g_failLocks)
        return false;
    lock.pixels = pixels;
    lock.pitch = width;
    lock.format = kDisplayFormat;
    return true;
}

// Four pixels are three four-byte words, split by shifts instead of read byte by byte.
void ConvertPixels(const uint8_t* from, size_t count, uint32_t* to)
{
    size_t x = 0;
    for (; x + 4 <= count; x += 4, from += 12) {
        uint32_t words[3];
        std::memcpy(words, from, sizeof(words));
        to[x] = words[0] & 0xFFFFFF;
        to[x + 1] = words[0] >> 24 | (words[1] & 0xFFFF) << 8;
        to[x + 2] = words[1] >> 16 | (words[2] & 0xFF) << 16;
        to[x + 3] = words[2] >> 8;
    }
    for (; x < count; ++x, from += 3)
        to[x] = static_cast<uint32_t>(from[0]) | static_cast<uint32_t>(from[1]) << 8 |
                static_cast<uint32_t>(from[2]) << 16;
}

bool CSurface::Upload(const uint8_t* rows, int32_t rowWidth, int32_t rowCount)
{
    if (!rows || rowWidth <= 0 || rowCount <= 0)
        return false;
    int32_t copyWidth = std::min(rowWidth, width);
    int32_t copyHeight = std::min(rowCount, height);
    // Rows as wide as the surface follow each other without gaps on both sides: one long row.
    if (rowWidth == width) {
        ConvertPixels(rows, static_cast<size_t>(width) * static_cast<size_t>(copyHeight), pixels);
        return true;
    }
    for (int32_t y = 0; y < copyHeight; ++y)
        ConvertPixels(rows + static_cast<size_t>(y) * rowWidth * 3, static_cast<size_t>(copyWidth),
                      pixels + static_cast<size_t>(y) * width);
    return true;
}

void FailSurfaceLocks(bool fail)
{
    g_failLocks = fail;
}
