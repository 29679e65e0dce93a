// CDibImage: one picture as 24-bit pixels, in a top-down working buffer and a bottom-up section
// that windows paint and the puzzle cuts from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "LocalMemory.h"

class CSpiPluginList;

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

// The largest picture file the program reads: a picture of 64 megapixels (far beyond any puzzle
// and any camera's photo) as 32-bit rows, with room for its headers. Larger files are refused
// before anything is read, so no named file can make the program take gigabytes of memory.
constexpr size_t kLargestPictureFile = size_t{64} * 1024 * 1024 * 4 + 64 * 1024;

class CDibImage {
public:
    CDibImage();
    virtual ~CDibImage();
    CDibImage(const CDibImage&) = delete;
    CDibImage& operator=(const CDibImage&) = delete;

    // Replaces the picture with the one stored at path. Null when nothing could be loaded; the
    // object is then empty. With reducedSide above 0 the plug-ins are asked for the picture no
    // larger than a box of that side needs (for a thumbnail); a plug-in may hand it out at full
    // size all the same, and a cipher picture always comes whole.
    CDibSection* Load(const char* path, int32_t reducedSide = 0);
    // Resamples the current picture; null (and nothing changed) on an empty object.
    CDibSection* Scale(int32_t width, int32_t height);
    // Centres the current picture on a width x height canvas of the background colour
    // (0x00BBGGRR; -1 for the window colour). Null on an empty object.
    CDibSection* CenterOnCanvas(int32_t width, int32_t height, uint32_t background);

    // Decodes a picture file through the first plug-in that accepts it and decodes it: when one
    // fails, the next plug-in that accepts the file is tried.
    CDibSection* LoadViaPlugin(const char* path, int32_t reducedSide = 0);
    // The same for a picture held in memory under a file name (the plug-ins are asked with it).
    CDibSection* LoadFromMemory(const char* name, const uint8_t* data, int32_t length);
    // Takes over the two blocks of a successful GetPicture (BITMAPINFO, rows bottom line first):
    // checks them, copies the picture and frees both blocks on every path. Null, and the object
    // empty, when the result is unusable.
    CDibSection* TakeOver(HLOCAL infoHandle, HLOCAL bitsHandle);
    // Empties the object, freeing the picture.
    void Discard();

    std::unique_ptr<CDibSection> section;
    BitmapDescription bitmap;
    bool fromCipher = false;
    uint8_t info[kBitmapInfoSize] = {};  // BITMAPINFO: header and colour table
    std::unique_ptr<uint8_t[]> bits;     // working buffer, top line first
    int32_t imageSize = 0;

private:
    // One plug-in's attempt: GetPicture from memory and the take-over. Null, and the object
    // empty, when either fails.
    CDibSection* DecodeWith(const CSpiPluginList& plugin, const uint8_t* data, int32_t length, int32_t reducedSide = 0);
    // The cipher branch of Load: reads a cipher file and decodes its payload.
    CDibSection* LoadCipherFile(const char* path);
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

// Non-zero when the image browser should list the file: a ".kld" file by its name alone, any
// other file when its extension is one a plug-in declares and a plug-in accepts its first bytes.
int32_t IsPictureFile(const char* name);

// Why a picture file that Load refused cannot be read, as far as the file itself tells.
enum class PictureFault {
    Missing,      // no regular file at the path
    TooLarge,     // larger than kLargestPictureFile
    NotAPicture,  // no plug-in takes it, and it is no cipher file
    Damaged,      // of a kind that is read, but it does not decode
};
PictureFault DiagnosePicture(const char* path);
