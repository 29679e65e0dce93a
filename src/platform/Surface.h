// Software surfaces in the display's pixel format (32-bit XRGB): fills, clipped and colour-keyed
// rectangle copies, read locks and uploads from 24-bit rows.
#pragma once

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

class CSurface {
public:
    CSurface(int32_t width, int32_t height);
    ~CSurface() = default;
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    // Null when the size is not positive or the memory cannot be had.
    static CSurface* Create(int32_t width, int32_t height);

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    uint32_t* Pixels() { return pixels.get(); }
    const uint32_t* Pixels() const { return pixels.get(); }

private:
    int32_t width;
    int32_t height;
    std::unique_ptr<uint32_t[]> pixels;
};
