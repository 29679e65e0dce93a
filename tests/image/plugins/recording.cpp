// A fixture plug-in that accepts every picture starting with "BM" and records what the host asked:
// the number of IsSupported and GetPluginInfo calls and the last head block. It declares "*.rec". On unloading it appends its tag to a
// log the test hands it.
#include <algorithm>
#include <cstring>

#include "PluginInterface.h"

namespace {

int32_t calls = 0;
int32_t infoCalls = 0;
uint8_t lastHead[SPI_HEAD_BLOCK_SIZE];
char* unloadLog = nullptr;
char unloadTag = 0;

__attribute__((destructor)) void NoteUnload()
{
    if (unloadLog)
        unloadLog[std::strlen(unloadLog)] = unloadTag;
}

}  // namespace

SPI_EXPORT int32_t IsSupported(const char*, intptr_t head)
{
    ++calls;
    if (head < SPI_HEAD_ADDRESS_MINIMUM)
        return 0;
    std::memcpy(lastHead, reinterpret_cast<const uint8_t*>(head), sizeof(lastHead));
    return lastHead[0] == 'B' && lastHead[1] == 'M' ? 1 : 0;
}

SPI_EXPORT int32_t GetPicture(const char*, int32_t, uint32_t, HLOCAL*, HLOCAL*, SpiProgress, int32_t)
{
    return SPI_NOT_IMPLEMENTED;
}

SPI_EXPORT int32_t GetPluginInfo(int32_t index, char* buffer, int32_t bufferLength)
{
    ++infoCalls;
    static const char* const texts[] = {"00IN", "recording fixture", "*.rec", "Recorded pictures"};
    if (index < 0 || index >= 4 || !buffer || bufferLength <= 0)
        return 0;
    size_t length = std::min(std::strlen(texts[index]), static_cast<size_t>(bufferLength - 1));
    std::memcpy(buffer, texts[index], length);
    buffer[length] = '\0';
    return static_cast<int32_t>(length);
}

SPI_EXPORT int32_t FixtureInfoCalls()
{
    return infoCalls;
}

SPI_EXPORT int32_t FixtureCalls()
{
    return calls;
}

SPI_EXPORT const uint8_t* FixtureLastHead()
{
    return lastHead;
}

// log must have room for one more character and stay alive until the plug-in is unloaded.
SPI_EXPORT void FixtureLogUnload(char* log, char tag)
{
    unloadLog = log;
    unloadTag = tag;
}
