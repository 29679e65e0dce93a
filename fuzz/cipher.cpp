// The cipher reader over bytes: the header is read and the payload deciphered in memory, then
// handed to the plug-ins under its stored name, as loading a cipher file does.
#include <vector>

#include "image/DibImage.h"
#include "image/Kld.h"
#include "image/Services.h"

// The plug-ins beside the target decode the deciphered pictures.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartServices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kKldLargestFile)
        return 0;
    std::vector<uint8_t> file(data, data + size);
    KldHeader header;
    if (!KldDecode(file.data(), file.size(), header))
        return 0;
    // Exactly the payload on the heap, so that a read past it is caught.
    std::vector<uint8_t> payload(file.begin() + kKldHeaderSize, file.end());
    CDibImage picture;
    picture.LoadFromMemory(header.sourceName.c_str(), payload.data(), static_cast<int32_t>(payload.size()));
    return 0;
}
