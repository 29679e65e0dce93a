// What every plug-in target checks of a GetPicture result: success hands over two blocks, the
// first a BITMAPINFO header at least, failure hands over none. Both blocks are freed.
#pragma once

#include <cstdlib>

#include "PluginInterface.h"

inline void CheckPluginResult(int32_t result, HLOCAL info, HLOCAL bits)
{
    bool handedOver = info && bits && LocalSize(info) >= 40;
    if (result == SPI_SUCCESS ? !handedOver : (info || bits))
        std::abort();
    LocalFree(info);
    LocalFree(bits);
}
