// The plug-in for every other format over a picture held in memory: IsSupported on the head block
// the host passes, then GetPictureInfo and GetPicture on exactly the input's bytes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "PluginInterface.h"
#include "PluginResult.h"

SPI_EXPORT int32_t IsSupported(const char* fileName, intptr_t head);
SPI_EXPORT int32_t GetPictureInfo(const char* source, int32_t offset, uint32_t flag, PictureInfo* result);
SPI_EXPORT int32_t GetPicture(const char* source, int32_t length, uint32_t flag, HLOCAL* infoHandle,
                              HLOCAL* bitsHandle, SpiProgress progress, int32_t progressData);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    uint8_t head[SPI_HEAD_BLOCK_SIZE] = {};
    std::memcpy(head, data, std::min(size, sizeof(head)));
    if (!IsSupported("picture", reinterpret_cast<intptr_t>(head)))
        return 0;
    std::vector<char> source(data, data + size);
    PictureInfo measured;
    GetPictureInfo(source.data(), static_cast<int32_t>(size), 1, &measured);
    HLOCAL info = nullptr;
    HLOCAL bits = nullptr;
    int32_t result = GetPicture(source.data(), static_cast<int32_t>(size), 1, &info, &bits, nullptr, 0);
    CheckPluginResult(result, info, bits);
    return 0;
}
