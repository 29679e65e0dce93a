// dibreader: the BMP plug-in. Decodes uncompressed Windows BMP files, from memory or from a file
// at an offset, into a BITMAPINFO block and a block of pixel rows, bottom line first.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PluginInterface.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
// The header and what follows it in the file: room for the colour table.
constexpr size_t kInfoBlockSize = 1068;
// What the info block holds behind the 40-byte header.
constexpr size_t kTableRoom = kInfoBlockSize - kInfoHeaderSize;

const char* const kPluginTexts[] = {SPI_INTERFACE_VERSION, "dibreader Ver 0.01", "*.BMP", "test Plug-in"};

uint32_t ReadUint32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t ReadUint16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

void WriteUint32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool WithinLimits(int32_t width, int32_t height)
{
    // Refused from the header, before a row is read or memory taken for one; the limits also keep
    // every size within the interface's 32 bits. A negative height (top-down rows) counts by its size.
    return SpiPictureFits(std::abs(int64_t{width}), std::abs(int64_t{height}));
}

bool NameHasBmpExtension(const char* fileName)
{
    // ".bmp" anywhere in a lower-cased copy of the name, as the host's other plug-ins expect.
    for (const char* p = fileName; *p; ++p) {
        static const char kExtension[] = ".bmp";
        size_t i = 0;
        for (; i < 4 && p[i]; ++i) {
            char c = p[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != kExtension[i])
                break;
        }
        if (i == 4)
            return true;
    }
    return false;
}

// Where the rows lie and how large they are, from the header in the info block.
struct RowLayout {
    uint64_t tableOffset;  // of the colour table, from the start of the BMP
    uint64_t offset;       // of the rows
    uint64_t stride;
    uint64_t size;
};

// Checks the header against what this plug-in and the host can take; fills the layout.
int32_t PlanRows(const uint8_t* info, RowLayout& layout)
{
    uint32_t headerSize = ReadUint32(info);
    int32_t width = static_cast<int32_t>(ReadUint32(info + 4));
    int32_t height = static_cast<int32_t>(ReadUint32(info + 8));
    uint16_t bitCount = ReadUint16(info + 14);
    uint32_t compression = ReadUint32(info + 16);
    uint32_t coloursUsed = ReadUint32(info + 32);

    // Older 12-byte headers, top-down rows and compressed rows are not this plug-in's to decode.
    if (headerSize < kInfoHeaderSize || width <= 0 || height <= 0 || compression != 0)
        return SPI_UNKNOWN_FORMAT;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return SPI_UNKNOWN_FORMAT;
    if (!WithinLimits(width, height))
        return SPI_OUT_OF_MEMORY;

    uint64_t colours = coloursUsed;
    if (colours == 0 && bitCount <= 8)
        colours = uint64_t{1} << bitCount;
    layout.stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    layout.size = layout.stride * static_cast<uint64_t>(height);
    layout.tableOffset = kFileHeaderSize + uint64_t{headerSize};
    layout.offset = layout.tableOffset + 4 * colours;
    return SPI_SUCCESS;
}

int32_t ReadFromMemory(const uint8_t* source, int32_t length, uint8_t* info, HLOCAL* bitsHandle)
{
    if (length < 0)
        return SPI_DATA_BROKEN;
    size_t available = static_cast<size_t>(length);
    if (available < kFileHeaderSize + kInfoHeaderSize)
        return SPI_DATA_BROKEN;
    size_t copied = std::min(kInfoBlockSize, available - kFileHeaderSize);
    std::memcpy(info, source + kFileHeaderSize, copied);
    std::memset(info + copied, 0, kInfoBlockSize - copied);

    RowLayout layout;
    int32_t result = PlanRows(info, layout);
    if (result != SPI_SUCCESS)
        return result;
    if (layout.offset > available || layout.size > available - layout.offset)
        return SPI_DATA_BROKEN;
    // Behind a longer header the colour table is moved up to follow the 40 bytes, where the host
    // reads it; the block then describes itself as a plain 40-byte header.
    if (layout.tableOffset != kFileHeaderSize + kInfoHeaderSize) {
        size_t tableBytes = std::min<uint64_t>(kTableRoom, available - std::min<uint64_t>(layout.tableOffset, available));
        std::memset(info + kInfoHeaderSize, 0, kTableRoom);
        std::memcpy(info + kInfoHeaderSize, source + layout.tableOffset, tableBytes);
        WriteUint32(info, kInfoHeaderSize);
    }

    HLOCAL bits = LocalAlloc(LMEM_MOVEABLE, static_cast<size_t>(layout.size));
    if (!bits)
        return SPI_OUT_OF_MEMORY;
    std::memcpy(LocalLock(bits), source + layout.offset, static_cast<size_t>(layout.size));
    LocalUnlock(bits);
    WriteUint32(info + 20, static_cast<uint32_t>(layout.size));
    *bitsHandle = bits;
    return SPI_SUCCESS;
}

int32_t ReadFromFile(const char* fileName, int32_t base, uint8_t* info, HLOCAL* bitsHandle)
{
    if (base < 0)
        return SPI_FILE_READ_ERROR;
    FILE* file = std::fopen(fileName, "rb");
    if (!file)
        return SPI_FILE_READ_ERROR;
    int32_t result = SPI_SUCCESS;
    HLOCAL bits = nullptr;
    long fileSize = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        fileSize = std::ftell(file);
    uint64_t available = fileSize > base ? static_cast<uint64_t>(fileSize - base) : 0;

    if (available < kFileHeaderSize + kInfoHeaderSize ||
        std::fseek(file, static_cast<long>(base) + static_cast<long>(kFileHeaderSize), SEEK_SET) != 0) {
        result = SPI_DATA_BROKEN;
    } else {
        size_t copied = std::fread(info, 1, kInfoBlockSize, file);
        std::memset(info + copied, 0, kInfoBlockSize - copied);
        RowLayout layout;
        result = copied < kInfoHeaderSize ? SPI_DATA_BROKEN : PlanRows(info, layout);
        if (result == SPI_SUCCESS && (layout.offset > available || layout.size > available - layout.offset))
            result = SPI_DATA_BROKEN;
        if (result == SPI_SUCCESS && layout.tableOffset != kFileHeaderSize + kInfoHeaderSize) {
            std::memset(info + kInfoHeaderSize, 0, kTableRoom);
            if (std::fseek(file, static_cast<long>(base + layout.tableOffset), SEEK_SET) == 0)
                std::fread(info + kInfoHeaderSize, 1, kTableRoom, file);
            WriteUint32(info, kInfoHeaderSize);
        }
        if (result == SPI_SUCCESS) {
            bits = LocalAlloc(LMEM_MOVEABLE, static_cast<size_t>(layout.size));
            if (!bits)
                result = SPI_OUT_OF_MEMORY;
        }
        if (result == SPI_SUCCESS) {
            uint8_t* rows = static_cast<uint8_t*>(LocalLock(bits));
            if (std::fseek(file, static_cast<long>(base + layout.offset), SEEK_SET) != 0)
                result = SPI_FILE_READ_ERROR;
            uint64_t rowCount = layout.stride == 0 ? 0 : layout.size / layout.stride;
            for (uint64_t row = 0; result == SPI_SUCCESS && row < rowCount; ++row) {
                if (std::fread(rows + row * layout.stride, 1, layout.stride, file) != layout.stride)
                    result = SPI_FILE_READ_ERROR;
            }
            LocalUnlock(bits);
            WriteUint32(info + 20, static_cast<uint32_t>(layout.size));
        }
    }
    std::fclose(file);
    if (result != SPI_SUCCESS) {
        LocalFree(bits);
        return result;
    }
    *bitsHandle = bits;
    return SPI_SUCCESS;
}

}  // namespace

SPI_EXPORT int32_t GetPluginInfo(int32_t index, char* buffer, int32_t bufferLength)
{
    if (static_cast<uint32_t>(index) >= 4 || !buffer || bufferLength <= 0)
        return 0;
    const char* text = kPluginTexts[index];
    size_t count = std::min(std::strlen(text) + 1, static_cast<size_t>(bufferLength));
    std::memcpy(buffer, text, count);
    return static_cast<int32_t>(count);
}

SPI_EXPORT int32_t IsSupported(const char* fileName, intptr_t head)
{
    if (!fileName)
        return 0;
    uint8_t start[2] = {0, 0};
    if (head < SPI_HEAD_ADDRESS_MINIMUM) {
        // An open file: read its first bytes without moving it.
        if (head < 0 || pread(static_cast<int>(head), start, sizeof(start), 0) != static_cast<ssize_t>(sizeof(start)))
            return 0;
    } else {
        std::memcpy(start, reinterpret_cast<const uint8_t*>(head), sizeof(start));
    }
    return start[0] == 'B' && start[1] == 'M' && NameHasBmpExtension(fileName) ? 1 : 0;
}

SPI_EXPORT int32_t GetPictureInfo(const char* source, int32_t offset, uint32_t flag, PictureInfo* result)
{
    if (!source || !result)
        return SPI_INTERNAL_ERROR;
    uint8_t head[256] = {};
    const uint8_t* header;
    if (flag != 0) {
        // In memory the offset argument carries the block's size: nothing beyond it is read.
        if (offset < 0 || static_cast<size_t>(offset) < kFileHeaderSize + kInfoHeaderSize)
            return SPI_DATA_BROKEN;
        header = reinterpret_cast<const uint8_t*>(source) + kFileHeaderSize;
    } else {
        if (offset < 0)
            return SPI_FILE_READ_ERROR;
        FILE* file = std::fopen(source, "rb");
        if (!file)
            return SPI_FILE_READ_ERROR;
        size_t count = 0;
        if (std::fseek(file, offset, SEEK_SET) == 0)
            count = std::fread(head, 1, sizeof(head), file);
        std::fclose(file);
        if (count < kFileHeaderSize + kInfoHeaderSize)
            return SPI_DATA_BROKEN;
        header = head + kFileHeaderSize;
    }
    int32_t width = static_cast<int32_t>(ReadUint32(header + 4));
    int32_t height = static_cast<int32_t>(ReadUint32(header + 8));
    if (!WithinLimits(width, height))
        return SPI_OUT_OF_MEMORY;
    std::memset(result, 0, sizeof(*result));
    result->width = width;
    result->height = height;
    result->colourDepth = static_cast<int16_t>(ReadUint16(header + 14));
    return SPI_SUCCESS;
}

SPI_EXPORT int32_t GetPicture(const char* source, int32_t length, uint32_t flag, HLOCAL* infoHandle,
                              HLOCAL* bitsHandle, SpiProgress, int32_t)
{
    if (!source || !infoHandle || !bitsHandle)
        return SPI_INTERNAL_ERROR;
    *infoHandle = nullptr;
    *bitsHandle = nullptr;
    HLOCAL infoBlock = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, kInfoBlockSize);
    if (!infoBlock)
        return SPI_OUT_OF_MEMORY;
    uint8_t* info = static_cast<uint8_t*>(LocalLock(infoBlock));
    WriteUint32(info, kInfoHeaderSize);  // biSize and biPlanes stand if the read supplies less
    info[12] = 1;

    // A request for a reduced picture is not taken up: a BMP is read whole at little cost.
    int32_t result = (flag & SPI_INPUT_MASK) != 0
        ? ReadFromMemory(reinterpret_cast<const uint8_t*>(source), length, info, bitsHandle)
        : ReadFromFile(source, length, info, bitsHandle);
    LocalUnlock(infoBlock);
    if (result != SPI_SUCCESS) {
        LocalFree(infoBlock);
        return result;
    }
    *infoHandle = infoBlock;
    return SPI_SUCCESS;
}

SPI_EXPORT int32_t GetPreview(const char*, int32_t, uint32_t, HLOCAL*, HLOCAL*, SpiProgress, int32_t)
{
    return SPI_NOT_IMPLEMENTED;
}
