// Checks that Qt's readers leave out. Qt decodes JPEGs, GIFs and BMPs that were cut short and fills
// the missing part with whatever memory held, so each file's structure is walked to its end first;
// BMP variants that Qt decodes wrongly are refused. Each check returns an interface result code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PictureKind.h"

// Bits of the red, green, blue and alpha fields of a BMP's 16- or 32-bit pixels. Qt widens a field
// of fewer than 8 bits by shifting only (5-bit white comes out as 248), so the decoded values are
// widened again from these counts. 0 is a field the picture does not have; 8 needs nothing.
struct BmpFields {
    int bits[4] = {8, 8, 8, 0};
};

// SPI_SUCCESS when the bytes hold the whole picture of that kind.
int32_t CheckComplete(PictureKind kind, const uint8_t* bytes, size_t size, BmpFields& fields);

// The BMP part of CheckComplete (BmpCheck.cpp).
int32_t CheckBmp(const uint8_t* bytes, size_t size, BmpFields& fields);

// A progressive JPEG's time grows with its scans; real ones have about ten, so a file with more
// than this many is refused rather than decoded for minutes.
constexpr int kMaxJpegScans = 100;
