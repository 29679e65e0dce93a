// A gradient BMP for the benchmarks that load pictures from files.
#pragma once

#include "../tests/support/BmpWriter.h"

inline BmpPicture Gradient(int32_t width, int32_t height)
{
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x * 7 + y * 3) & 0xFF) * 0x010301u; };
    return picture;
}
