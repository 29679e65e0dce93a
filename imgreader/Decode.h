// Decoding through Qt's image readers: size limits before any large allocation, decoding scaled
// down to what the game can use, the EXIF orientation applied, and alpha composed onto white.
#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>

// Qt's readers refuse to allocate more than this for one picture: the largest accepted picture
// as 32-bit pixels. Qt's own default (128 MB) would refuse pictures within the limits above.
constexpr int kAllocationLimitMegabytes = 256;

// The game never shows or cuts a picture larger than its largest puzzle, 1600 x 1200 (1200 x 1600
// upright): larger pictures are decoded scaled down, keeping their shape, until one side meets
// that box. No puzzle loses detail, and a phone photo decodes in a fraction of the time.
constexpr int32_t kLargestLongSide = 1600;
constexpr int32_t kLargestShortSide = 1200;

// The size DecodePicture hands out for the picture in bytes, from its headers alone.
int32_t MeasurePicture(const uint8_t* bytes, size_t size, QSize& delivered);

// Decodes the picture in bytes into picture (Format_BGR888, top line first). With reducedSide
// above 0 the picture comes reduced, keeping its shape, until its longer side meets that length
// (a JPEG is then decoded at a fraction of its size, far faster). Returns an interface result
// code; picture is null on failure.
int32_t DecodePicture(const uint8_t* bytes, size_t size, QImage& picture, int32_t reducedSide = 0);
