// The plug-in host: discovery in a folder, lookups by file and by memory, unloading at exit.
#include "image/PluginList.h"

#include <algorithm>
#include <cstring>

#include "platform/Files.h"

// Keeps the loaded plug-ins as a linked chain of records that all have the list's own class; the
// lookups start at next, so the object they are called on acts as head and is not itself asked.
// Discover fills the chain from a folder, and each record then holds its module, its entry points
// and the patterns it declared. Pictures are matched by calling the plug-ins, while Patterns and
// ReadsExtension use only the stored patterns. Chain order decides which plug-in wins.
CSpiPluginList g_pluginList;

namespace {

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The plain extension patterns ("*.ext") a plug-in declares in its information texts, which come
// in pairs after the first two: patterns, then the kind's description.
std::vector<std::string> DeclaredPatterns(GetPluginInfoFunction getPluginInfo)
{
    std::vector<std::string> patterns;
    if (!getPluginInfo)
        return patterns;
    // Even indexes from 2 to 62 hold the patterns; the first empty or failed answer ends the list.
    for (int32_t index = 2; index < 64; index += 2) {
        char text[256] = {};
        int32_t length = getPluginInfo(index, text, static_cast<int32_t>(sizeof(text)));
        if (length <= 0)
            break;
        // Ends the text even when a plug-in fills the whole buffer without a NUL.
        text[sizeof(text) - 1] = '\0';
        std::string list = LowerAscii(text);
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(';', start);
            if (end == std::string::npos)
                end = list.size();
            std::string pattern = list.substr(start, end - start);
            // Keeps "*.jpg" but drops "*.*", whose second star is found from position 2, and the
            // empty piece left by a trailing ';'.
            if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 &&
                pattern.find_first_of("*?/\\", 2) == std::string::npos &&
                std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
                patterns.push_back(pattern);
            start = end + 1;
        }
    }
    return patterns;
}

}  // namespace

CSpiPluginList::CSpiPluginList(const std::string& folder)
{
    Discover(folder);
}

CSpiPluginList::~CSpiPluginList()
{
    // The records behind this one go after this body, when next is destroyed, so modules are
    // unloaded front to back.
    FreeModule(module);
}

void CSpiPluginList::Discover(const std::string& folder)
{
    std::string directory = folder;
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    // Starts from the end of the chain, so a further call appends behind the plug-ins already
    // there.
    CSpiPluginList* last = this;
    while (last->next)
        last = last->next.get();
    std::vector<std::string> names = ListFolder(directory, ".spi");
    // Sorting makes the plug-ins' precedence independent of the order in which the folder is
    // listed.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string libraryPath = directory + name;
        ModuleHandle library = LoadModule(libraryPath);
        if (!library)
            continue;
        void* isSupported = FindEntryPoint(library, "IsSupported");
        void* getPicture = FindEntryPoint(library, "GetPicture");
        // Only these two entry points are required; a plug-in without GetPluginInfo still joins,
        // with no patterns.
        if (!isSupported || !getPicture) {
            FreeModule(library);
            continue;
        }
        auto record = std::make_unique<CSpiPluginList>();
        record->path = libraryPath;
        record->module = library;
        record->isSupported = reinterpret_cast<IsSupportedFunction>(isSupported);
        record->getPicture = reinterpret_cast<GetPictureFunction>(getPicture);
        record->getPictureInfo = reinterpret_cast<GetPictureInfoFunction>(FindEntryPoint(library, "GetPictureInfo"));
        record->getPluginInfo = reinterpret_cast<GetPluginInfoFunction>(FindEntryPoint(library, "GetPluginInfo"));
        record->patterns = DeclaredPatterns(record->getPluginInfo);
        // Must come before the move below, which leaves record empty.
        record->prev = last;
        last->next = std::move(record);
        last = last->next.get();
    }
}

// The search begins after this record, so calling it on a returned plug-in continues with the
// later ones.
CSpiPluginList* CSpiPluginList::FindForFile(const char* path, const uint8_t* block) const
{
    for (CSpiPluginList* plugin = next.get(); plugin; plugin = plugin->next.get()) {
        if (plugin->isSupported(path, reinterpret_cast<intptr_t>(block)) != 0)
            return plugin;
    }
    return nullptr;
}

CSpiPluginList* CSpiPluginList::FindForMemory(const char* name, const uint8_t* data, int32_t length) const
{
    if (!name || !std::strchr(name, '.'))
        return nullptr;
    // Data shorter than the block is padded with zeros, so plug-ins get a full-sized block.
    uint8_t block[SPI_HEAD_BLOCK_SIZE] = {};
    if (data && length > 0)
        std::memcpy(block, data, std::min<size_t>(static_cast<size_t>(length), sizeof(block)));
    return FindForFile(name, block);
}


std::vector<std::string> CSpiPluginList::Patterns() const
{
    std::vector<std::string> patterns;
    for (const CSpiPluginList* plugin = next.get(); plugin; plugin = plugin->next.get())
        for (const std::string& pattern : plugin->patterns)
            if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
                patterns.push_back(pattern);
    return patterns;
}

// "Photo.JPG" becomes ".jpg", then "*.jpg", which must equal a declared pattern. A dot followed by
// a separator belongs to a folder name and does not count.
bool CSpiPluginList::ReadsExtension(const std::string& name) const
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find_first_of("/\\", dot) != std::string::npos)
        return false;
    std::string pattern = LowerAscii(name.substr(dot));
    pattern.insert(pattern.begin(), '*');
    for (const CSpiPluginList* plugin = next.get(); plugin; plugin = plugin->next.get())
        if (std::find(plugin->patterns.begin(), plugin->patterns.end(), pattern) != plugin->patterns.end())
            return true;
    return false;
}
