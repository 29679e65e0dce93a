// A scaled picture stand-in for benchmarks: a gradient placed straight into an image's section,
// bottom line first, without any plug-in.
#pragma once

#include <memory>

#include "image/DibImage.h"

inline void FillGradientPicture(CDibImage& image, int32_t width, int32_t height)
{
    auto section = std::make_unique<CDibSection>();
    section->width = width;
    section->height = height;
    section->stride = width * 3;
    section->pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(section->stride) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* pixel = section->pixels.get() + static_cast<size_t>(y) * section->stride + x * 3;
            pixel[0] = static_cast<uint8_t>(x);
            pixel[1] = static_cast<uint8_t>(y);
            pixel[2] = static_cast<uint8_t>(x + y);
        }
    image.bitmap.bmWidth = width;
    image.bitmap.bmHeight = height;
    image.bitmap.bmWidthBytes = section->stride;
    image.bitmap.bmBitsPixel = 24;
    image.bitmap.bmBits = section->pixels.get();
    image.section = std::move(section);
}
