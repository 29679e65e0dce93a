// Cipher files: the header, the keystream, writing and restoring, and the cipher branch of
// picture loading.
#include "image/Kld.h"

#include <algorithm>
#include <vector>

#include "image/DibImage.h"
#include "image/PluginList.h"
#include "platform/Bytes.h"
#include "platform/Files.h"
#include "platform/Random.h"

namespace {

const uint8_t kKldMagic[4] = {'K', 'L', 'D', 'F'};

// The file name after the last '/' or '\', with A-Z lowered; other bytes (those of multi-byte
// characters included) are kept as they are.
std::string StoredNameOf(const std::string& path)
{
    size_t separator = path.find_last_of("/\\");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// A stored name must fit the header with its NUL, and on restoring it must name a file inside the
// folder it is written to: it comes from the file, not from the player.
bool IsUsableName(const std::string& name)
{
    return !name.empty() && name.size() < kKldNameSize && name.find_first_of("/\\") == std::string::npos &&
           name != "." && name != "..";
}

// The length of the UTF-8 sequence that starts with lead; 0 for a byte that starts none.
size_t SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)  // a continuation byte, or the start of an overlong two-byte form
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return lead < 0xF5 ? 4 : 0;
}

// A restored name is shown to the player and listed by other programs: it must be UTF-8 (no
// overlong forms, surrogates or code points past U+10FFFF) without control characters (C0, DEL
// and C1), which would break lines or drive a terminal.
bool IsPlainText(const std::string& name)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    size_t size = name.size();
    for (size_t i = 0; i < size;) {
        uint8_t lead = bytes[i];
        size_t length = SequenceLength(lead);
        if (length == 0 || length > size - i)
            return false;
        uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            codePoint = codePoint << 6 | (bytes[i + k] & 0x3F);
        }
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F))
            return false;
        i += length;
    }
    return true;
}

// Where a restored picture may go, most fitting first: beside the cipher file, then the player's
// picture folders. Never the program's folder: plug-ins are loaded from there.
std::vector<std::string> RestoreFolders(const std::string& kldPath)
{
    size_t slash = kldPath.rfind('/');
    std::vector<std::string> folders = {slash == std::string::npos ? "./" : kldPath.substr(0, slash + 1)};
    for (const std::string& folder : PictureFolders())
        folders.push_back(folder);
    std::string program = ProgramDirectory();
    std::erase_if(folders, [&](const std::string& folder) { return IsSameFolder(folder, program); });
    return folders;
}

}  // namespace

bool KldReadHeader(const uint8_t* file, size_t size, KldHeader& header)
{
    if (size < kKldHeaderSize || !std::equal(kKldMagic, kKldMagic + 4, file))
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

bool KldDecode(uint8_t* file, size_t size, KldHeader& header)
{
    if (!KldReadHeader(file, size, header))
        return false;
    // A private generator: loads may run on the thumbnail thread, away from the shared streams.
    uint32_t state = KLD_SEED;
    KldScramble(file + kKldHeaderSize, size - kKldHeaderSize, state);
    return true;
}

CDibSection* CDibImage::LoadCipherFile(const char* path)
{
    std::vector<uint8_t> file;
    KldHeader header;
    if (!ReadWholeFile(path, file, kKldLargestFile) || !KldDecode(file.data(), file.size(), header))
        return nullptr;
    uint8_t* payload = file.data() + kKldHeaderSize;
    size_t length = file.size() - kKldHeaderSize;
    // Only a decoded picture counts as a cipher picture: a failed load leaves the object empty.
    CDibSection* picture = LoadFromMemory(header.sourceName.c_str(), payload, static_cast<int32_t>(length));
    fromCipher = picture != nullptr;
    return picture;
}

KldWriteResult KldWrite(const std::string& sourcePath, const std::string& targetPath, int32_t columns,
                        int32_t rows)
{
    std::string name = StoredNameOf(sourcePath);
    if (!IsUsableName(name))
        return KldWriteResult::NameUnusable;
    std::vector<uint8_t> source;
    if (!ReadWholeFile(sourcePath, source, kKldLargestFile - kKldHeaderSize))
        return KldWriteResult::SourceUnreadable;

    std::vector<uint8_t> file(kKldHeaderSize, 0);
    std::copy(kKldMagic, kKldMagic + 4, file.begin());
    WriteInt32(file.data() + 4, kKldVersion);
    WriteInt32(file.data() + 8, columns);
    WriteInt32(file.data() + 12, rows);
    std::copy(name.begin(), name.end(), file.begin() + 16);
    file.insert(file.end(), source.begin(), source.end());

    SetStream(KLD_SEED, 0);
    KldScramble(file.data() + kKldHeaderSize, source.size(), g_randomStreams[0]);
    if (!WriteFileReplacing(targetPath, file.data(), file.size()))
        return KldWriteResult::TargetUnwritable;
    return KldWriteResult::Written;
}

std::string KldRestoreSource(const std::string& kldPath)
{
    std::vector<uint8_t> file;
    KldHeader header;
    if (!ReadWholeFile(kldPath, file, kKldLargestFile) || !KldReadHeader(file.data(), file.size(), header))
        return {};
    // Refused up front: names no folder can hold, and any file that is not a picture.
    const std::string& name = header.sourceName;
    if (!IsUsableName(name) || name.size() > kLongestFileName || !IsPlainText(name) ||
        !g_pluginList.ReadsExtension(name))
        return {};
    uint8_t* payload = file.data() + kKldHeaderSize;
    size_t length = file.size() - kKldHeaderSize;
    SetStream(KLD_SEED, 0);
    KldScramble(payload, length, g_randomStreams[0]);
    CDibImage picture;
    if (!picture.LoadFromMemory(name.c_str(), payload, static_cast<int32_t>(length)))
        return {};
    for (const std::string& folder : RestoreFolders(kldPath)) {
        std::string written = WriteNewFile(folder, name, payload, length);
        if (!written.empty())
            return written;
    }
    return {};
}
