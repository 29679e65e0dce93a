// The plug-in host: discovery in a folder, lookups by file and by memory, unloading at exit.
#include "image/PluginList.h"

#include <algorithm>
#include <cstring>

#include "platform/Files.h"

CSpiPluginList g_pluginList(ProgramDirectory());

CSpiPluginList::CSpiPluginList(const std::string& folder)
{
    Discover(folder);
}

CSpiPluginList::~CSpiPluginList()
{
    FreeModule(module);
    delete next;
}

void CSpiPluginList::Discover(const std::string& folder)
{
    std::string directory = folder;
    if (directory.empty() || directory.back() != '/')
        directory += '/';
    CSpiPluginList* last = this;
    while (last->next)
        last = last->next;
    for (const std::string& name : ListFolder(directory, ".spi")) {
        std::string libraryPath = directory + name;
        ModuleHandle library = LoadModule(libraryPath);
        if (!library)
            continue;
        void* isSupported = FindEntryPoint(library, "IsSupported");
        void* getPicture = FindEntryPoint(library, "GetPicture");
        if (!isSupported || !getPicture) {
            FreeModule(library);
            continue;
        }
        CSpiPluginList* record = new CSpiPluginList;
        record->path = libraryPath;
        record->module = library;
        record->isSupported = reinterpret_cast<IsSupportedFunction>(isSupported);
        record->getPicture = reinterpret_cast<GetPictureFunction>(getPicture);
        record->getPictureInfo = reinterpret_cast<GetPictureInfoFunction>(FindEntryPoint(library, "GetPictureInfo"));
        record->prev = last;
        last->next = record;
        last = record;
    }
}

CSpiPluginList* CSpiPluginList::FindForFile(const char* path, const uint8_t* block) const
{
    for (CSpiPluginList* plugin = next; plugin; plugin = plugin->next) {
        if (plugin->isSupported(path, reinterpret_cast<intptr_t>(block)) != 0)
            return plugin;
    }
    return nullptr;
}

CSpiPluginList* CSpiPluginList::FindForMemory(const char* name, const uint8_t* data, int32_t length) const
{
    if (!name || !std::strchr(name, '.'))
        return nullptr;
    uint8_t block[SPI_HEAD_BLOCK_SIZE] = {};
    if (data && length > 0)
        std::memcpy(block, data, std::min<size_t>(static_cast<size_t>(length), sizeof(block)));
    return FindForFile(name, block);
}
