// The image plug-in contract: entry points, result codes and records shared by the host and every
// plug-in. A stable binary interface: C linkage and exact integer widths. Plug-ins of other
// projects build against this folder alone.
#pragma once

#include <cstdint>

#include "LocalMemory.h"

// The version of this interface, which a plug-in hands back as its first information text
// (GetPluginInfo index 0): interface version "00", "IN" for a picture import filter.
constexpr char SPI_INTERFACE_VERSION[] = "00IN";

// Result codes of every entry point.
constexpr int32_t SPI_SUCCESS = 0;
constexpr int32_t SPI_NOT_IMPLEMENTED = -1;
constexpr int32_t SPI_CANCELLED = 1;
constexpr int32_t SPI_UNKNOWN_FORMAT = 2;
constexpr int32_t SPI_DATA_BROKEN = 3;
constexpr int32_t SPI_OUT_OF_MEMORY = 4;
constexpr int32_t SPI_MEMORY_ERROR = 5;
constexpr int32_t SPI_FILE_READ_ERROR = 6;
constexpr int32_t SPI_RESERVED = 7;
constexpr int32_t SPI_INTERNAL_ERROR = 8;

// Values of IsSupported's head below this are open file descriptors; others are addresses.
constexpr intptr_t SPI_HEAD_ADDRESS_MINIMUM = 65536;
// Size of the head block the host passes to IsSupported.
constexpr int SPI_HEAD_BLOCK_SIZE = 2048;

// The largest picture the host takes: 16,384 pixels a side and 64 megapixels. The host refuses a
// larger result; a plug-in refuses such a picture from its header, before it takes memory for it.
constexpr int64_t SPI_LARGEST_SIDE = 16384;
constexpr int64_t SPI_MOST_PIXELS = int64_t{64} << 20;
inline bool SpiPictureFits(int64_t width, int64_t height)
{
    return width <= SPI_LARGEST_SIDE && height <= SPI_LARGEST_SIDE && width * height <= SPI_MOST_PIXELS;
}

#pragma pack(push, 1)
struct PictureInfo {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    uint16_t xDensity;
    uint16_t yDensity;
    int16_t colourDepth;
    uint32_t textHandle;  // always 0
};
#pragma pack(pop)
static_assert(sizeof(PictureInfo) == 26, "PictureInfo is packed to 26 bytes");

using SpiProgress = int32_t (*)(int32_t, int32_t, int32_t);

using GetPluginInfoFunction = int32_t (*)(int32_t index, char* buffer, int32_t bufferLength);
using IsSupportedFunction = int32_t (*)(const char* fileName, intptr_t head);
// offset: with a file name, where the picture starts in the file; with bytes in memory, their count.
using GetPictureInfoFunction = int32_t (*)(const char* source, int32_t offset, uint32_t flag,
                                           PictureInfo* result);
// GetPicture's flag. The low three bits say where the picture is: 0 in a file, SPI_INPUT_MEMORY in
// memory. Bits 16 to 31, when not zero, ask for a picture no larger than needed for a box of that
// many pixels a side (a thumbnail): a plug-in may then hand out the picture reduced, keeping its
// shape, as long as its longer side stays at least that long; one that ignores the request hands
// out the picture as usual. The host reads the size it gets from the picture's header.
constexpr uint32_t SPI_INPUT_MASK = 7;
constexpr uint32_t SPI_INPUT_MEMORY = 1;
constexpr int SPI_REDUCE_SHIFT = 16;
constexpr int32_t SPI_REDUCE_LARGEST = 0xFFFF;
inline uint32_t SpiReduceFlag(int32_t side)
{
    return side > 0 && side <= SPI_REDUCE_LARGEST ? static_cast<uint32_t>(side) << SPI_REDUCE_SHIFT : 0;
}
inline int32_t SpiReducedSide(uint32_t flag)
{
    return static_cast<int32_t>(flag >> SPI_REDUCE_SHIFT);
}

using GetPictureFunction = int32_t (*)(const char* source, int32_t length, uint32_t flag,
                                       HLOCAL* infoHandle, HLOCAL* bitsHandle, SpiProgress progress,
                                       int32_t progressData);

#if defined(__GNUC__)
#define SPI_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define SPI_EXPORT extern "C"
#endif
