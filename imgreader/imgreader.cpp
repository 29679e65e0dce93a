// imgreader: the plug-in for PNG, JPEG, GIF, WebP, TIFF and the BMP variants that dibreader leaves
// out, on Qt's image readers. The first bytes decide the format, never the name. Pictures come back
// as 24-bit rows, bottom line first, turned upright, alpha composed onto white.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Decode.h"
#include "PictureKind.h"
#include "PluginInterface.h"

namespace {

constexpr size_t kInfoHeaderSize = 40;
// A BITMAPINFO: the header and one (unused) colour entry.
constexpr size_t kInfoBlockSize = kInfoHeaderSize + 4;

// The information texts: version, name, then pairs of file patterns and the kind's name.
const char* const kPluginTexts[] = {
    SPI_INTERFACE_VERSION, "imgreader Ver 0.01",
    "*.png", "PNG",
    "*.jpg;*.jpeg;*.jpe;*.jfif", "JPEG",
    "*.gif", "GIF",
    "*.webp", "WebP",
    "*.tif;*.tiff", "TIFF",
    "*.bmp;*.dib", "BMP",
};
constexpr uint32_t kPluginTextCount = sizeof(kPluginTexts) / sizeof(kPluginTexts[0]);

void WriteUint32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads a file from offset to its end. Only regular files: a pipe would block.
int32_t ReadPictureFile(const char* path, int32_t offset, std::vector<uint8_t>& bytes)
{
    if (offset < 0)
        return SPI_FILE_READ_ERROR;
    int file = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return SPI_FILE_READ_ERROR;
    int32_t result = SPI_SUCCESS;
    struct stat status;
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        result = SPI_FILE_READ_ERROR;
    } else {
        uint64_t size = static_cast<uint64_t>(status.st_size);
        uint64_t count = size > static_cast<uint64_t>(offset) ? size - static_cast<uint64_t>(offset) : 0;
        // The interface counts a picture's bytes in 32 bits.
        if (count > 0x7FFFFFFF) {
            result = SPI_OUT_OF_MEMORY;
        } else {
            bytes.resize(static_cast<size_t>(count));
            size_t done = 0;
            while (done < bytes.size()) {
                ssize_t got = pread(file, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
                if (got <= 0) {
                    result = SPI_FILE_READ_ERROR;
                    break;
                }
                done += static_cast<size_t>(got);
            }
        }
    }
    close(file);
    return result;
}

// The picture's bytes: the caller's memory (SPI_INPUT_MEMORY, length bytes) or a file read from an offset.
int32_t TakeSource(const char* source, int32_t lengthOrOffset, uint32_t flag, std::vector<uint8_t>& file,
                   const uint8_t*& bytes, size_t& size)
{
    if ((flag & SPI_INPUT_MASK) != 0) {
        if (lengthOrOffset < 0)
            return SPI_DATA_BROKEN;
        bytes = reinterpret_cast<const uint8_t*>(source);
        size = static_cast<size_t>(lengthOrOffset);
        return SPI_SUCCESS;
    }
    int32_t result = ReadPictureFile(source, lengthOrOffset, file);
    bytes = file.data();
    size = file.size();
    return result;
}

// The two blocks of a decoded picture: a BITMAPINFO and the rows, bottom line first.
int32_t HandOver(const QImage& picture, HLOCAL* infoHandle, HLOCAL* bitsHandle)
{
    uint64_t width = static_cast<uint64_t>(picture.width());
    uint64_t height = static_cast<uint64_t>(picture.height());
    uint64_t stride = (3 * width + 3) & ~uint64_t{3};
    HLOCAL info = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, kInfoBlockSize);
    HLOCAL bits = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, static_cast<size_t>(stride * height));
    if (!info || !bits) {
        LocalFree(info);
        LocalFree(bits);
        return SPI_OUT_OF_MEMORY;
    }
    auto* header = static_cast<uint8_t*>(LocalLock(info));
    WriteUint32(header, kInfoHeaderSize);
    WriteUint32(header + 4, static_cast<uint32_t>(width));
    WriteUint32(header + 8, static_cast<uint32_t>(height));
    header[12] = 1;   // planes
    header[14] = 24;  // bits per pixel; compression 0
    WriteUint32(header + 20, static_cast<uint32_t>(stride * height));
    WriteUint32(header + 24, static_cast<uint32_t>(std::max(picture.dotsPerMeterX(), 0)));
    WriteUint32(header + 28, static_cast<uint32_t>(std::max(picture.dotsPerMeterY(), 0)));
    LocalUnlock(info);
    auto* rows = static_cast<uint8_t*>(LocalLock(bits));
    for (uint64_t y = 0; y < height; ++y)
        std::memcpy(rows + (height - 1 - y) * stride, picture.constScanLine(static_cast<int>(y)), 3 * width);
    LocalUnlock(bits);
    *infoHandle = info;
    *bitsHandle = bits;
    return SPI_SUCCESS;
}

int32_t GetPictureGuarded(const char* source, int32_t length, uint32_t flag, HLOCAL* infoHandle, HLOCAL* bitsHandle)
{
    std::vector<uint8_t> file;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    int32_t result = TakeSource(source, length, flag, file, bytes, size);
    if (result != SPI_SUCCESS)
        return result;
    QImage picture;
    result = DecodePicture(bytes, size, picture, SpiReducedSide(flag));
    if (result != SPI_SUCCESS)
        return result;
    return HandOver(picture, infoHandle, bitsHandle);
}

int32_t GetPictureInfoGuarded(const char* source, int32_t offset, uint32_t flag, PictureInfo* info)
{
    std::vector<uint8_t> file;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    int32_t result = TakeSource(source, offset, flag, file, bytes, size);
    QSize delivered;
    if (result == SPI_SUCCESS)
        result = MeasurePicture(bytes, size, delivered);
    if (result != SPI_SUCCESS)
        return result;
    std::memset(info, 0, sizeof(*info));
    info->width = delivered.width();
    info->height = delivered.height();
    info->colourDepth = 24;
    return SPI_SUCCESS;
}

}  // namespace

SPI_EXPORT int32_t GetPluginInfo(int32_t index, char* buffer, int32_t bufferLength)
{
    if (static_cast<uint32_t>(index) >= kPluginTextCount || !buffer || bufferLength <= 0)
        return 0;
    const char* text = kPluginTexts[index];
    size_t count = std::min(std::strlen(text) + 1, static_cast<size_t>(bufferLength));
    std::memcpy(buffer, text, count);
    return static_cast<int32_t>(count);
}

SPI_EXPORT int32_t IsSupported(const char*, intptr_t head)
{
    uint8_t start[kSignatureBytes] = {};
    size_t count = sizeof(start);
    if (head < SPI_HEAD_ADDRESS_MINIMUM) {
        // An open file: read its first bytes without moving it.
        ssize_t got = head < 0 ? -1 : pread(static_cast<int>(head), start, sizeof(start), 0);
        if (got <= 0)
            return 0;
        count = static_cast<size_t>(got);
    } else {
        std::memcpy(start, reinterpret_cast<const uint8_t*>(head), sizeof(start));
    }
    return IdentifyKind(start, count) != PictureKind::Unknown ? 1 : 0;
}

// Exceptions never cross the interface: Qt reports a failed allocation by throwing.
SPI_EXPORT int32_t GetPictureInfo(const char* source, int32_t offset, uint32_t flag, PictureInfo* result)
{
    if (!source || !result)
        return SPI_INTERNAL_ERROR;
    try {
        return GetPictureInfoGuarded(source, offset, flag, result);
    } catch (const std::bad_alloc&) {
        return SPI_OUT_OF_MEMORY;
    } catch (...) {
        return SPI_INTERNAL_ERROR;
    }
}

SPI_EXPORT int32_t GetPicture(const char* source, int32_t length, uint32_t flag, HLOCAL* infoHandle,
                              HLOCAL* bitsHandle, SpiProgress, int32_t)
{
    if (!source || !infoHandle || !bitsHandle)
        return SPI_INTERNAL_ERROR;
    *infoHandle = nullptr;
    *bitsHandle = nullptr;
    try {
        return GetPictureGuarded(source, length, flag, infoHandle, bitsHandle);
    } catch (const std::bad_alloc&) {
        return SPI_OUT_OF_MEMORY;
    } catch (...) {
        return SPI_INTERNAL_ERROR;
    }
}

SPI_EXPORT int32_t GetPreview(const char*, int32_t, uint32_t, HLOCAL*, HLOCAL*, SpiProgress, int32_t)
{
    return SPI_NOT_IMPLEMENTED;
}
