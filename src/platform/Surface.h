// Software surfaces in the display's pixel format (32-bit XRGB): fills, clipped and colour-keyed
// rectangle copies, read locks and uploads from 24-bit rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct SurfaceRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct PixelFormat {
    uint32_t bitsPerPixel;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
};

// The one pixel format of every surface, the display's.
constexpr PixelFormat kDisplayFormat = {32, 0xFF0000, 0xFF00, 0xFF};

// What a read lock reports: the pixels, row after row, pitch pixels apart, and their format.
struct SurfaceLock {
    const uint32_t* pixels;
    int32_t pitch;
    PixelFormat format;
};

// A surface and its pixels are one block of memory, so that the thousands of pieces of a puzzle
// each take one block for their surface rather than two.
class CSurface {
public:
    ~CSurface() = default;
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;
    // Gives the whole block back; surfaces are made by Create and CreateUncleared only.
    static void operator delete(void* block);

    // Null when the size is not positive or the memory cannot be had.
    static std::unique_ptr<CSurface> Create(int32_t width, int32_t height);
    // As Create, but its pixels are left as the memory holds them: for a caller that writes every
    // one at once, so that they are not written twice.
    static std::unique_ptr<CSurface> CreateUncleared(int32_t width, int32_t height);

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    uint32_t* Pixels() { return pixels; }
    const uint32_t* Pixels() const { return pixels; }

    // Sets every pixel to a raw pixel value.
    void Fill(uint32_t value);
    // Sets the pixels of the rows from top up to bottom, clipped to the surface, to a raw value.
    void FillRows(uint32_t value, int32_t top, int32_t bottom);
    // Pixels of source equal to this value are skipped by keyed copies from this surface.
    void SetColourKey(uint32_t key);
    // Copies sourceRect of source to destination at 1:1, clipped to both surfaces; with keyed,
    // source pixels equal to the source's colour key are skipped. False, and nothing copied, for
    // rectangles of different or negative sizes, a keyed copy from a surface without a key, or a
    // copy of a surface onto itself.
    bool Copy(const SurfaceRect& destination, const CSurface& source, const SurfaceRect& sourceRect,
              bool keyed);
    // Reports the pixels for reading; false when the surface cannot be locked.
    bool Lock(SurfaceLock& lock) const;
    // Converts 24-bit rows (blue, green, red; top line first, 3 x rowWidth bytes each, no gaps)
    // into the top-left corner, as much as fits. A non-zero pixel stays non-zero.
    bool Upload(const uint8_t* rows, int32_t rowWidth, int32_t rowCount);

private:
    CSurface(int32_t width, int32_t height, uint32_t* pixels);
    static std::unique_ptr<CSurface> Make(int32_t width, int32_t height, bool cleared);

    int32_t width;
    int32_t height;
    uint32_t* pixels;  // right after the surface, in its block
    uint32_t colourKey = 0;
    bool hasColourKey = false;
};

// Converts count 24-bit pixels (blue, green, red) into display pixels. Each channel keeps all
// eight bits, so a pixel is zero only when it was 0,0,0.
void ConvertPixels(const uint8_t* from, size_t count, uint32_t* to);

// Makes every following Lock fail until called with false; for tests.
void FailSurfaceLocks(bool fail);
