// A loaded picture's working buffer as plain colours, for comparing pictures in tests.
#pragma once

#include <cstdint>
#include <vector>

#include "image/DibImage.h"

// The loaded picture, top line first, as 0xRRGGBB.
inline std::vector<uint32_t> Pixels(const CDibImage& image)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < image.bitmap.bmHeight; ++y) {
        const uint8_t* row = image.bits.get() + y * image.bitmap.bmWidthBytes;
        for (int32_t x = 0; x < image.bitmap.bmWidth; ++x)
            pixels.push_back(static_cast<uint32_t>(row[3 * x + 2]) << 16 | static_cast<uint32_t>(row[3 * x + 1]) << 8 |
                             row[3 * x]);
    }
    return pixels;
}
