// Format signatures of the kinds this plug-in decodes.
#include "PictureKind.h"

#include <cstring>

namespace {

// The length is passed in because the TIFF signatures hold a zero byte, where strlen would stop.
// Testing count first keeps memcmp inside the buffer.
bool StartsWith(const uint8_t* head, size_t count, const char* signature, size_t length)
{
    return count >= length && std::memcmp(head, signature, length) == 0;
}

uint32_t ReadUint32(const uint8_t* bytes)
{
    // Lowest byte first: 28 00 00 00 gives 40. Each byte is widened before its shift, as a byte of
    // 0x80 or more shifted by 24 would not fit an int.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// "BM" alone is two letters of any text file: the info header's size must be one of the known ones.
bool IsBmp(const uint8_t* head, size_t count)
{
    // 18 is the 14-byte file header plus the 4-byte size read below.
    if (!StartsWith(head, count, "BM", 2) || count < 18)
        return false;
    uint32_t headerSize = ReadUint32(head + 14);
    return headerSize == 12 || headerSize == 40 || headerSize == 64 || headerSize == 108 || headerSize == 124;
}

}  // namespace

PictureKind IdentifyKind(const uint8_t* head, size_t count)
{
    if (!head)
        return PictureKind::Unknown;
    // CheckPng starts at offset 8 and subtracts it from an unsigned size, so it relies on these 8
    // bytes being present.
    if (StartsWith(head, count, "\x89PNG\r\n\x1A\n", 8))
        return PictureKind::Png;
    if (StartsWith(head, count, "\xFF\xD8\xFF", 3))
        return PictureKind::Jpeg;
    if (StartsWith(head, count, "GIF87a", 6) || StartsWith(head, count, "GIF89a", 6))
        return PictureKind::Gif;
    // RIFF is a container for other formats too; the form type at offset 8, after the 4-byte size,
    // decides.
    if (StartsWith(head, count, "RIFF", 4) && count >= 12 && std::memcmp(head + 8, "WEBP", 4) == 0)
        return PictureKind::WebP;
    if (StartsWith(head, count, "II*\0", 4) || StartsWith(head, count, "MM\0*", 4))
        return PictureKind::Tiff;
    if (IsBmp(head, count))
        return PictureKind::Bmp;
    return PictureKind::Unknown;
}

const char* ReaderName(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Png:
        return "png";
    case PictureKind::Jpeg:
        return "jpeg";
    case PictureKind::Gif:
        return "gif";
    case PictureKind::WebP:
        return "webp";
    case PictureKind::Tiff:
        return "tiff";
    case PictureKind::Bmp:
        return "bmp";
    case PictureKind::Unknown:
        break;
    }
    // Reached for Unknown, which CPictureSource turns away before it asks for a name.
    return "";
}
