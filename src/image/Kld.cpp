// Reading cipher files: the header, the keystream, and the cipher branch of picture loading.
#include "image/Kld.h"

#include <vector>

#include "image/DibImage.h"
#include "platform/Files.h"

namespace {

int32_t ReadInt32(const uint8_t* bytes)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

}  // namespace

bool KldReadHeader(const uint8_t* file, size_t size, KldHeader& header)
{
    if (size < kKldHeaderSize || file[0] != 'K' || file[1] != 'L' || file[2] != 'D' || file[3] != 'F')
        return false;
    header.version = ReadInt32(file + 4);
    if (header.version != kKldVersion)
        return false;
    header.columns = ReadInt32(file + 8);
    header.rows = ReadInt32(file + 12);
    const char* name = reinterpret_cast<const char*>(file + 16);
    size_t length = 0;
    while (length < kKldNameSize && name[length] != '\0')
        ++length;
    header.sourceName.assign(name, length);
    return true;
}

void KldScramble(uint8_t* bytes, size_t count, uint32_t& state)
{
    for (size_t i = 0; i < count; ++i) {
        state = state * 1566083941u + 1u;
        bytes[i] ^= static_cast<uint8_t>(state);
    }
}

CDibSection* CDibImage::LoadCipherFile(const char* path)
{
    std::vector<uint8_t> file;
    KldHeader header;
    if (!ReadWholeFile(path, file) || !KldReadHeader(file.data(), file.size(), header))
        return nullptr;
    // A private generator: loads may run on the thumbnail thread, away from the shared streams.
    uint32_t state = KLD_SEED;
    uint8_t* payload = file.data() + kKldHeaderSize;
    size_t length = file.size() - kKldHeaderSize;
    if (length > 0x7FFFFFFF)
        return nullptr;
    KldScramble(payload, length, state);
    fromCipher = true;
    return LoadFromMemory(header.sourceName.c_str(), payload, static_cast<int32_t>(length));
}
