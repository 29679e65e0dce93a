// Writes small GIF files for the tests (Qt has no GIF writer): a logical screen, a global colour
// table and one or more frames. The LZW data holds literal codes only, with a clear code before
// the table would grow, so every decoder reads it with the same fixed code width.
#pragma once

#include <cstdint>
#include <vector>

struct GifFrame {
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    std::vector<uint8_t> indices;  // width x height colour indices, top line first
    uint16_t delay = 0;            // hundredths of a second, written in a graphic control extension
};

struct GifPicture {
    uint16_t screenWidth = 1;
    uint16_t screenHeight = 1;
    std::vector<uint32_t> palette = {0x000000, 0xFFFFFF};  // 0xRRGGBB; 2, 4, ... 256 entries
    std::vector<GifFrame> frames;
};

namespace gifwriter {

// Packs codes of a fixed width, least significant bit first, into sub-blocks of at most 255 bytes.
class CCodePacker {
public:
    explicit CCodePacker(int width) : width(width) {}
    void Put(uint32_t code)
    {
        accumulator |= code << filled;
        filled += width;
        while (filled >= 8) {
            bytes.push_back(static_cast<uint8_t>(accumulator));
            accumulator >>= 8;
            filled -= 8;
        }
    }
    void Finish(std::vector<uint8_t>& out)
    {
        if (filled > 0)
            bytes.push_back(static_cast<uint8_t>(accumulator));
        for (size_t at = 0; at < bytes.size(); at += 255) {
            size_t count = bytes.size() - at < 255 ? bytes.size() - at : 255;
            out.push_back(static_cast<uint8_t>(count));
            out.insert(out.end(), bytes.begin() + at, bytes.begin() + at + count);
        }
        out.push_back(0);
    }

private:
    int width;
    uint32_t accumulator = 0;
    int filled = 0;
    std::vector<uint8_t> bytes;
};

inline void PutUint16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace gifwriter

inline std::vector<uint8_t> WriteGif(const GifPicture& picture)
{
    using gifwriter::PutUint16;
    int tableBits = 1;
    while ((size_t{1} << tableBits) < picture.palette.size())
        ++tableBits;
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutUint16(out, picture.screenWidth);
    PutUint16(out, picture.screenHeight);
    out.push_back(static_cast<uint8_t>(0x80 | (tableBits - 1)));  // global table of 2^tableBits entries
    out.push_back(0);                                              // background colour
    out.push_back(0);                                              // aspect
    for (size_t i = 0; i < (size_t{1} << tableBits); ++i) {
        uint32_t colour = i < picture.palette.size() ? picture.palette[i] : 0;
        out.push_back(static_cast<uint8_t>(colour >> 16));
        out.push_back(static_cast<uint8_t>(colour >> 8));
        out.push_back(static_cast<uint8_t>(colour));
    }
    int minimumCodeSize = tableBits < 2 ? 2 : tableBits;
    uint32_t clear = 1u << minimumCodeSize;
    for (const GifFrame& frame : picture.frames) {
        out.insert(out.end(), {0x21, 0xF9, 4, 0x04});  // graphic control: keep the frame
        PutUint16(out, frame.delay);
        out.insert(out.end(), {0, 0});
        out.push_back(0x2C);
        PutUint16(out, frame.left);
        PutUint16(out, frame.top);
        PutUint16(out, frame.width);
        PutUint16(out, frame.height);
        out.push_back(0);  // no local table, not interlaced
        out.push_back(static_cast<uint8_t>(minimumCodeSize));
        gifwriter::CCodePacker packer(minimumCodeSize + 1);
        // Each literal after the first adds a table entry; the width would grow at 2 x clear.
        uint32_t literalsPerClear = clear - 2;
        for (size_t i = 0; i < frame.indices.size(); ++i) {
            if (i % literalsPerClear == 0)
                packer.Put(clear);
            packer.Put(frame.indices[i]);
        }
        packer.Put(clear + 1);  // end of information
        packer.Finish(out);
    }
    out.push_back(0x3B);
    return out;
}
