// CDibImage: one picture as 24-bit pixels, in a top-down working buffer and a bottom-up section
// that windows paint and the puzzle cuts from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "LocalMemory.h"

// The drawable bottom-up 24-bit pixel block of a picture: rows bottom line first, each row
// stride bytes (3 x width rounded up to a multiple of 4).
struct CDibSection {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    std::unique_ptr<uint8_t[]> pixels;
};

// Description of the section, as the drawing code and the cut read it.
struct BitmapDescription {
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0;  // the 24-bit row stride
    uint16_t bmPlanes = 0;
    uint16_t bmBitsPixel = 0;
    uint8_t* bmBits = nullptr;  // the section's pixels, bottom line first
};

constexpr int kBitmapInfoSize = 1064;  // 40-byte header and 256 colour entries

class CDibImage {
public:
    CDibImage();
    virtual ~CDibImage();
    CDibImage(const CDibImage&) = delete;
    CDibImage& operator=(const CDibImage&) = delete;

    // Replaces the picture with the one stored at path. Null when nothing could be loaded; the
    // object is then empty.
    CDibSection* Load(const char* path);
    // Resamples the current picture; null (and nothing changed) on an empty object.
    CDibSection* Scale(int32_t width, int32_t height);
    // Centres the current picture on a width x height canvas of the background colour
    // (0x00BBGGRR; -1 for the window colour). Null on an empty object.
    CDibSection* CenterOnCanvas(int32_t width, int32_t height, uint32_t background);

    // Decodes a picture file through the first plug-in that accepts it.
    CDibSection* LoadViaPlugin(const char* path);
    // Decodes a picture held in memory under a file name (the plug-in is chosen by that name).
    CDibSection* LoadFromMemory(const char* name, const uint8_t* data, int32_t length);
    // Takes over the two blocks of a successful GetPicture (BITMAPINFO, rows bottom line first):
    // checks them, copies the picture and frees both blocks on every path. Null, and the object
    // empty, when the result is unusable.
    CDibSection* TakeOver(HLOCAL infoHandle, HLOCAL bitsHandle);

    std::unique_ptr<CDibSection> section;
    BitmapDescription bitmap;
    bool fromCipher = false;
    uint8_t info[kBitmapInfoSize] = {};  // BITMAPINFO: header and colour table
    std::unique_ptr<uint8_t[]> bits;     // working buffer, top line first
    int32_t imageSize = 0;

private:
    // The cipher branch of Load: reads a cipher file and decodes its payload.
    CDibSection* LoadCipherFile(const char* path);
    void Discard();
    bool ExpandTo24();
    CDibSection* CreateSection();
    // Where a sample at a real coordinate falls: the pixel, its neighbour and the weight between.
    struct SamplePosition {
        int32_t index;
        int32_t next;
        double fraction;
    };
    static SamplePosition PlaceSample(double coordinate, int32_t size);
    void SampleBilinear(const SamplePosition& column, const SamplePosition& row, uint8_t* pixel) const;
};

// Non-zero when the image browser should list the file.
int32_t IsPictureFile(const char* name);
