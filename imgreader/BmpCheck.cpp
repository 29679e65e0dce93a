// The BMP check: reads the headers as Qt's BMP reader does, refuses the variants it decodes wrongly
// (bit fields wider than 8 bits, run-length pictures that leave pixels unwritten) and makes sure
// every row or the whole run-length stream is there.
#include <algorithm>
#include <bit>

#include "Completeness.h"
#include "PluginInterface.h"

namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCompressionBitFields = 3;

uint32_t ReadUint32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t ReadUint16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

bool IsKnownLayout(uint16_t bitCount, uint32_t compression)
{
    bool depth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
    return depth && (compression == kCompressionNone || (compression == kCompressionRle8 && bitCount == 8) ||
                     (compression == kCompressionRle4 && bitCount == 4) ||
                     (compression == kCompressionBitFields && (bitCount == 16 || bitCount == 32)));
}

// Fills the field widths from the masks; false for masks Qt cannot widen (gaps, overlaps, more
// than 8 bits: Qt turns those to black).
bool ReadFields(const uint32_t masks[4], BmpFields& fields)
{
    uint32_t seen = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t mask = masks[i];
        int bits = std::popcount(mask);
        if (bits > 8 || (mask & seen) != 0)
            return false;
        if (mask != 0 && (mask >> std::countr_zero(mask)) != (uint32_t{1} << bits) - 1)
            return false;
        seen |= mask;
        fields.bits[i] = bits;
    }
    return true;
}

// Walks a run-length stream to its end-of-picture code: every pixel of every row must be written
// before it, since Qt leaves skipped pixels as uninitialised memory. Runs beyond a row's end and
// jumps (delta codes) are refused for the same reason.
int32_t WalkRunLengths(const uint8_t* bytes, uint64_t size, uint64_t width, uint64_t rows, bool fourBit)
{
    uint64_t x = 0;
    uint64_t y = 0;
    uint64_t position = 0;
    for (;;) {
        if (size - position < 2)
            return SPI_DATA_BROKEN;
        uint8_t count = bytes[position];
        uint8_t code = bytes[position + 1];
        position += 2;
        if (y == rows)  // every row is written: only the end-of-picture code may follow
            return count == 0 && code == 1 ? SPI_SUCCESS : SPI_UNKNOWN_FORMAT;
        if (count > 0) {  // a run of one value (or two alternating nibbles)
            if (x + count > width)
                return SPI_UNKNOWN_FORMAT;
            x += count;
            continue;
        }
        if (code == 0) {  // end of row
            if (x != width)
                return SPI_UNKNOWN_FORMAT;
            x = 0;
            ++y;
        } else if (code == 1) {  // end of picture
            return y + 1 == rows && x == width ? SPI_SUCCESS : SPI_UNKNOWN_FORMAT;
        } else if (code == 2) {  // jump
            return SPI_UNKNOWN_FORMAT;
        } else {  // code literal pixels, padded to a whole 16-bit word
            uint64_t literalBytes = fourBit ? (code + 1u) / 2 : code;
            literalBytes += literalBytes & 1;
            if (x + code > width)
                return SPI_UNKNOWN_FORMAT;
            if (literalBytes > size - position)
                return SPI_DATA_BROKEN;
            position += literalBytes;
            x += code;
        }
    }
}

}  // namespace

int32_t CheckBmp(const uint8_t* bytes, size_t size, BmpFields& fields)
{
    if (size < kFileHeaderSize + 16)
        return SPI_DATA_BROKEN;
    uint32_t pixelOffset = ReadUint32(bytes + 10);
    uint32_t headerSize = ReadUint32(bytes + 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 64 && headerSize != 108 && headerSize != 124)
        return SPI_UNKNOWN_FORMAT;
    if (size < kFileHeaderSize + headerSize)
        return SPI_DATA_BROKEN;
    const uint8_t* header = bytes + kFileHeaderSize;
    int64_t width;
    int64_t height;
    uint16_t bitCount;
    uint32_t compression = kCompressionNone;
    uint32_t coloursUsed = 0;
    if (headerSize == 12) {  // the oldest header: 16-bit sizes, 3-byte colour entries
        width = static_cast<int16_t>(ReadUint16(header + 4));
        height = static_cast<int16_t>(ReadUint16(header + 6));
        bitCount = ReadUint16(header + 10);
    } else {
        width = static_cast<int32_t>(ReadUint32(header + 4));
        height = static_cast<int32_t>(ReadUint32(header + 8));
        bitCount = ReadUint16(header + 14);
        compression = ReadUint32(header + 16);
        coloursUsed = ReadUint32(header + 32);
    }
    if (!IsKnownLayout(bitCount, compression))
        return SPI_UNKNOWN_FORMAT;
    if (width <= 0 || height == 0)
        return SPI_DATA_BROKEN;
    bool runLengths = compression == kCompressionRle8 || compression == kCompressionRle4;
    if (runLengths && height < 0)  // run lengths always run bottom up
        return SPI_UNKNOWN_FORMAT;
    uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);

    // Where Qt reads the masks, the colour table and then the rows.
    uint64_t position = kFileHeaderSize + (headerSize >= 108 ? 40 : headerSize);
    uint32_t masks[4] = {0x7C00, 0x03E0, 0x001F, 0};  // red, green, blue, alpha
    if (headerSize >= 108 || compression == kCompressionBitFields) {
        if (size < position + (headerSize >= 108 ? 16 : 12))
            return SPI_DATA_BROKEN;
        uint32_t found[4] = {ReadUint32(bytes + position), ReadUint32(bytes + position + 4),
                             ReadUint32(bytes + position + 8), headerSize >= 108 ? ReadUint32(bytes + position + 12) : 0};
        if (compression == kCompressionBitFields)
            std::copy(found, found + 4, masks);
        position = headerSize >= 108 ? kFileHeaderSize + headerSize : position + 12;
    }
    fields = BmpFields();
    if (bitCount == 16 || compression == kCompressionBitFields) {
        if (!ReadFields(masks, fields))
            return SPI_UNKNOWN_FORMAT;
    }
    if (bitCount <= 8) {
        uint64_t colours = coloursUsed != 0 ? coloursUsed : uint64_t{1} << bitCount;
        if (colours > 256)
            return SPI_UNKNOWN_FORMAT;
        position += colours * (headerSize == 12 ? 3 : 4);
    }
    // The file header's offset counts only when it lies beyond the tables, as in Qt.
    if (static_cast<int32_t>(pixelOffset) >= 0 && pixelOffset > position)
        position = pixelOffset;
    if (position > size)
        return SPI_DATA_BROKEN;

    if (runLengths)
        return WalkRunLengths(bytes + position, size - position, static_cast<uint64_t>(width), rows,
                              compression == kCompressionRle4);
    uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    if (rows > (size - position) / stride)
        return SPI_DATA_BROKEN;
    return SPI_SUCCESS;
}
