// The BMP plug-in over a file: the input is written to a file of this process, which IsSupported
// reads through an open descriptor and GetPicture through its name.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "PluginInterface.h"
#include "PluginResult.h"

SPI_EXPORT int32_t IsSupported(const char* fileName, intptr_t head);
SPI_EXPORT int32_t GetPicture(const char* source, int32_t length, uint32_t flag, HLOCAL* infoHandle,
                              HLOCAL* bitsHandle, SpiProgress progress, int32_t progressData);

namespace {

std::string g_path;

void RemovePicture()
{
    unlink(g_path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* folder = std::getenv("TMPDIR");
    g_path = std::string(folder && *folder ? folder : "/tmp") + "/kaleidra-fuzz-" + std::to_string(getpid()) + ".bmp";
    std::atexit(RemovePicture);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file)
        std::abort();
    bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        std::abort();
    int descriptor = open(g_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        std::abort();
    IsSupported(g_path.c_str(), descriptor);
    close(descriptor);
    HLOCAL info = nullptr;
    HLOCAL bits = nullptr;
    int32_t result = GetPicture(g_path.c_str(), 0, 0, &info, &bits, nullptr, 0);
    CheckPluginResult(result, info, bits);
    return 0;
}
