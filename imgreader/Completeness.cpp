// Walks PNG chunks to IEND, JPEG markers to EOI and GIF blocks to the trailer, so that a file cut
// anywhere is refused before Qt decodes it.
#include "Completeness.h"

#include <cstring>

#include "PluginInterface.h"

namespace {

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

int32_t CheckPng(const uint8_t* bytes, size_t size)
{
    size_t position = 8;  // the signature
    while (size - position >= 12) {
        uint32_t length = ReadBigEndian32(bytes + position);
        if (length > 0x7FFFFFFF || length > size - position - 12)
            return SPI_DATA_BROKEN;
        if (std::memcmp(bytes + position + 4, "IEND", 4) == 0)
            return SPI_SUCCESS;
        position += 12 + length;
    }
    return SPI_DATA_BROKEN;
}

// The position of the marker that ends a JPEG scan's entropy-coded data, or size when none does.
// Inside the data 0xFF is followed by 0x00 (a stuffed byte), a restart marker or more 0xFF fill.
size_t SkipEntropyData(const uint8_t* bytes, size_t position, size_t size)
{
    while (position < size) {
        const void* found = std::memchr(bytes + position, 0xFF, size - position);
        if (!found)
            return size;
        position = static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes);
        if (position + 1 >= size)
            return size;
        uint8_t next = bytes[position + 1];
        if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
            return position;
        position += next == 0xFF ? 1 : 2;
    }
    return size;
}

int32_t CheckJpeg(const uint8_t* bytes, size_t size)
{
    size_t position = 2;  // SOI
    int scans = 0;
    for (;;) {
        // Bytes between segments are skipped as the decoder skips them; then fill bytes.
        while (position < size && bytes[position] != 0xFF)
            ++position;
        while (position < size && bytes[position] == 0xFF)
            ++position;
        if (position >= size)
            return SPI_DATA_BROKEN;
        uint8_t marker = bytes[position++];
        if (marker == 0xD9)  // EOI
            return SPI_SUCCESS;
        // Markers without a length: stuffing, restarts, TEM, a stray SOI.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (size - position < 2)
            return SPI_DATA_BROKEN;
        size_t length = static_cast<size_t>(bytes[position]) << 8 | bytes[position + 1];
        if (length < 2 || length > size - position)
            return SPI_DATA_BROKEN;
        position += length;
        if (marker == 0xDA) {  // SOS: the scan's data follows its header
            if (++scans > kMaxJpegScans)
                return SPI_UNKNOWN_FORMAT;
            position = SkipEntropyData(bytes, position, size);
        }
    }
}

// Skips a chain of GIF data sub-blocks up to its zero-length terminator; false when it runs out.
bool SkipSubBlocks(const uint8_t* bytes, size_t size, size_t& position)
{
    while (position < size) {
        size_t length = bytes[position++];
        if (length == 0)
            return true;
        if (length > size - position)
            return false;
        position += length;
    }
    return false;
}

size_t ColourTableBytes(uint8_t flags)
{
    return (flags & 0x80) ? size_t{3} << ((flags & 7) + 1) : 0;
}

int32_t CheckGif(const uint8_t* bytes, size_t size)
{
    if (size < 13)
        return SPI_DATA_BROKEN;
    size_t position = 13 + ColourTableBytes(bytes[10]);
    int images = 0;
    while (position < size) {
        uint8_t introducer = bytes[position++];
        if (introducer == 0x3B)  // trailer
            return images > 0 ? SPI_SUCCESS : SPI_DATA_BROKEN;
        if (introducer == 0x21) {  // extension: label, then sub-blocks
            if (++position > size || !SkipSubBlocks(bytes, size, position))
                return SPI_DATA_BROKEN;
        } else if (introducer == 0x2C) {  // image: descriptor, colour table, code size, sub-blocks
            if (size - position < 10)
                return SPI_DATA_BROKEN;
            position += 9;
            size_t table = ColourTableBytes(bytes[position - 1]);
            if (table >= size - position)
                return SPI_DATA_BROKEN;
            position += table + 1;
            if (!SkipSubBlocks(bytes, size, position))
                return SPI_DATA_BROKEN;
            ++images;
        } else {
            return SPI_DATA_BROKEN;
        }
    }
    return SPI_DATA_BROKEN;
}

// Qt refuses a cut WebP itself; the RIFF size is checked as well, as it costs nothing.
int32_t CheckWebP(const uint8_t* bytes, size_t size)
{
    if (size < 12)
        return SPI_DATA_BROKEN;
    uint64_t riffSize = ReadLittleEndian32(bytes + 4);
    return riffSize + 8 <= size ? SPI_SUCCESS : SPI_DATA_BROKEN;
}

}  // namespace

int32_t CheckComplete(PictureKind kind, const uint8_t* bytes, size_t size, BmpFields& fields)
{
    switch (kind) {
    case PictureKind::Png:
        return CheckPng(bytes, size);
    case PictureKind::Jpeg:
        return CheckJpeg(bytes, size);
    case PictureKind::Gif:
        return CheckGif(bytes, size);
    case PictureKind::WebP:
        return CheckWebP(bytes, size);
    case PictureKind::Tiff:
        // libtiff refuses strips and directories that lie beyond the end.
        return SPI_SUCCESS;
    case PictureKind::Bmp:
        return CheckBmp(bytes, size, fields);
    case PictureKind::Unknown:
        break;
    }
    return SPI_UNKNOWN_FORMAT;
}
