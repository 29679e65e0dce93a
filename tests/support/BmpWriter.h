// Writes small BMP files for the tests: any bit count, an optional colour table, rows bottom line
// first, fields written byte by byte.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct BmpPicture {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitCount = 24;
    std::vector<uint32_t> palette;  // 0xRRGGBB entries
    // biClrUsed holds the palette size; when false it is 0 and the table is padded to 2^bitCount.
    bool coloursUsed = true;
    uint32_t headerSize = 40;  // longer headers are padded with zeros
    // Pixel (x, y), y from the top: a palette index, 0xRRGGBB at 24 and 32 bits, the raw 16-bit value.
    std::function<uint32_t(int32_t, int32_t)> pixel = [](int32_t, int32_t) { return 0u; };
};

inline void PutUint32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void PutUint16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The DIB row size: whole 32-bit words.
inline size_t BmpStride(int32_t width, int bitCount)
{
    return (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
}

inline size_t BmpTableEntries(const BmpPicture& picture)
{
    if (picture.coloursUsed || picture.bitCount > 8)
        return picture.palette.size();
    return size_t{1} << picture.bitCount;
}

// Where the rows start in the file the writer makes.
inline size_t BmpRowOffset(const BmpPicture& picture)
{
    return 14 + picture.headerSize + 4 * BmpTableEntries(picture);
}

inline std::vector<uint8_t> WriteBmp(const BmpPicture& picture)
{
    size_t stride = BmpStride(picture.width, picture.bitCount);
    size_t entries = BmpTableEntries(picture);
    size_t rowOffset = BmpRowOffset(picture);
    std::vector<uint8_t> bytes(rowOffset + stride * picture.height, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutUint32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    PutUint32(bytes, 10, static_cast<uint32_t>(rowOffset));
    PutUint32(bytes, 14, picture.headerSize);
    PutUint32(bytes, 18, static_cast<uint32_t>(picture.width));
    PutUint32(bytes, 22, static_cast<uint32_t>(picture.height));
    PutUint16(bytes, 26, 1);
    PutUint16(bytes, 28, picture.bitCount);
    PutUint32(bytes, 34, static_cast<uint32_t>(stride * picture.height));
    PutUint32(bytes, 46, picture.coloursUsed ? static_cast<uint32_t>(picture.palette.size()) : 0);
    for (size_t i = 0; i < entries && i < picture.palette.size(); ++i)
        PutUint32(bytes, 14 + picture.headerSize + 4 * i, picture.palette[i] & 0xFFFFFF);
    for (int32_t y = 0; y < picture.height; ++y) {
        uint8_t* row = bytes.data() + rowOffset + stride * (picture.height - 1 - y);
        for (int32_t x = 0; x < picture.width; ++x) {
            uint32_t value = picture.pixel(x, y);
            switch (picture.bitCount) {
            case 1:
                row[x / 8] |= static_cast<uint8_t>((value & 1) << (7 - x % 8));
                break;
            case 4:
                row[x / 2] |= static_cast<uint8_t>((value & 15) << (x % 2 == 0 ? 4 : 0));
                break;
            case 8:
                row[x] = static_cast<uint8_t>(value);
                break;
            case 16:
                row[2 * x] = static_cast<uint8_t>(value);
                row[2 * x + 1] = static_cast<uint8_t>(value >> 8);
                break;
            default:  // 24 and 32: blue, green, red (and an unused byte)
                for (int c = 0; c < 3; ++c)
                    row[x * picture.bitCount / 8 + c] = static_cast<uint8_t>(value >> (8 * c));
                break;
            }
        }
    }
    return bytes;
}

// The 8-bit picture compressed with run lengths (compression 1): each row bottom line first as
// runs of equal indices, an end-of-row code after each row and the end-of-picture code last.
inline std::vector<uint8_t> WriteRle8Bmp(const BmpPicture& picture)
{
    BmpPicture header = picture;
    header.height = 0;
    std::vector<uint8_t> bytes = WriteBmp(header);
    for (int32_t y = picture.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < picture.width;) {
            uint8_t value = static_cast<uint8_t>(picture.pixel(x, y));
            int32_t run = 1;
            while (x + run < picture.width && run < 255 && static_cast<uint8_t>(picture.pixel(x + run, y)) == value)
                ++run;
            bytes.push_back(static_cast<uint8_t>(run));
            bytes.push_back(value);
            x += run;
        }
        bytes.insert(bytes.end(), {0, 0});
    }
    bytes.insert(bytes.end(), {0, 1});
    PutUint32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    PutUint32(bytes, 22, static_cast<uint32_t>(picture.height));
    PutUint32(bytes, 30, 1);
    PutUint32(bytes, 34, static_cast<uint32_t>(bytes.size() - BmpRowOffset(picture)));
    return bytes;
}
