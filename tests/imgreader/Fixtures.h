// Fixtures of the image plug-in's tests: pictures written by Qt's writers in the test itself,
// hand-made headers, and the plug-in bound by name as the host binds it.
#pragma once

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Module.h"
#include "PluginInterface.h"

namespace imgtest {

// The picture a Qt writer makes of image ("png", "jpeg", "webp", "tiff", "bmp"); quality -1 is
// the writer's default.
std::vector<uint8_t> Encode(const QImage& image, const char* format, int quality = -1, bool progressive = false);

// The JPEG with an APP1 Exif segment holding only the orientation (1 to 8), right after its SOI.
std::vector<uint8_t> WithExifOrientation(const std::vector<uint8_t>& jpeg, uint16_t orientation);

// The JPEG cut in the middle of its first scan's data and ended there with its end marker (EOI):
// whole in its structure, with the rest of the picture missing.
std::vector<uint8_t> CutWithEnd(const std::vector<uint8_t>& jpeg);

// The JPEG with its frame header (SOF) claiming width x height: whole in its structure, with too
// little data for the picture it claims.
std::vector<uint8_t> WithFrameSize(const std::vector<uint8_t>& jpeg, uint16_t width, uint16_t height);

// A PNG whose header gives the size, with an IDAT of a few bytes: whole in its structure, so only
// its size can refuse it.
std::vector<uint8_t> PngOfSize(uint32_t width, uint32_t height);

// A picture of distinct colours (no two pixels alike along a row or down a column), opaque.
QImage Pattern(int width, int height);

// A colour composed onto white as the plug-in composes it: c x a + 255 x (1 - a), 0xRRGGBB.
uint32_t OnWhite(QRgb colour);

// The distance between two 0xRRGGBB colours: the largest channel difference.
int Distance(uint32_t a, uint32_t b);

// A GetPicture result, copied out of its blocks.
struct Decoded {
    int32_t result = -100;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> info;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, top line first

    uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// imgreader.spi from the program's folder, its entry points bound by name.
class CImgreader {
public:
    CImgreader();
    ~CImgreader();
    CImgreader(const CImgreader&) = delete;
    CImgreader& operator=(const CImgreader&) = delete;

    // Decodes from an exact-size heap copy of the bytes, so that any read past them is caught.
    Decoded DecodeMemory(const std::vector<uint8_t>& bytes) const;
    Decoded DecodeFile(const std::string& path, int32_t offset) const;
    int32_t Supports(const char* name, const std::vector<uint8_t>& head) const;

    ModuleHandle module = nullptr;
    GetPluginInfoFunction getPluginInfo = nullptr;
    IsSupportedFunction isSupported = nullptr;
    GetPictureInfoFunction getPictureInfo = nullptr;
    GetPictureFunction getPicture = nullptr;
    GetPictureFunction getPreview = nullptr;
};

}  // namespace imgtest
