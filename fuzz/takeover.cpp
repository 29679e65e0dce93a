// The host's take-over of a plug-in's result, with both blocks made from the input as a faulty or
// hostile plug-in could hand them over. Input: a flags byte (bit 0: the same block is handed over
// twice), the info block's size in two bytes (little-endian), its bytes, then the rows' block.
// A picture that is taken over is also resampled and centred, as the puzzle and the browser do.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "LocalMemory.h"
#include "image/DibImage.h"

namespace {

HLOCAL BlockOf(const uint8_t* bytes, size_t count)
{
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, count);
    if (!block)
        std::abort();
    if (count > 0)
        std::memcpy(LocalLock(block), bytes, count);
    LocalUnlock(block);
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    bool sameBlock = (data[0] & 1) != 0;
    size_t infoSize = std::min<size_t>(data[1] | data[2] << 8, size - 3);
    HLOCAL info = BlockOf(data + 3, infoSize);
    HLOCAL bits = sameBlock ? info : BlockOf(data + 3 + infoSize, size - 3 - infoSize);
    CDibImage image;
    CDibSection* section = image.TakeOver(info, bits);
    if (!section)
        return 0;
    if (section->width <= 0 || section->height <= 0 || section->stride < 3 * section->width)
        std::abort();
    image.Scale(section->width % 61 + 1, section->height % 47 + 1);
    image.CenterOnCanvas(64, 48, 0x00FFFFFF);
    return 0;
}
