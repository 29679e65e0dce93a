// A fixture plug-in without IsSupported: the host must skip it.
#include "PluginInterface.h"

SPI_EXPORT int32_t GetPicture(const char*, int32_t, uint32_t, HLOCAL*, HLOCAL*, SpiProgress, int32_t)
{
    return SPI_NOT_IMPLEMENTED;
}
