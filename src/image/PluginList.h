// CSpiPluginList: the image plug-ins found beside the program, kept loaded for the whole run, and
// the lookup of the plug-in that takes a picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PluginInterface.h"
#include "platform/Module.h"

// One record of the chain. The program-wide head g_pluginList holds no plug-in itself; its next
// is the first plug-in. Plug-ins are chained in the byte order of their file names, so which one
// decodes a picture never depends on the order in which the folder lists them.
//
// Threads: Discover runs at start-up (StartServices), before any other thread exists, and the
// destructor runs at exit after every thread has ended. FindForFile, FindForMemory and the entry
// points they return only read the chain, so the user-interface thread and the thumbnail thread
// may call them at the same time without a lock.
class CSpiPluginList {
public:
    CSpiPluginList() = default;
    // Discovers the plug-ins of a folder.
    explicit CSpiPluginList(const std::string& folder);
    // Frees this record's module, then the rest of the chain: unloading runs first to last.
    virtual ~CSpiPluginList();
    CSpiPluginList(const CSpiPluginList&) = delete;
    CSpiPluginList& operator=(const CSpiPluginList&) = delete;

    // Appends, in name order, every library of the folder whose name ends in ".spi" and that
    // exports IsSupported and GetPicture, with the file patterns it declares; others are skipped
    // silently. Called on a head record.
    void Discover(const std::string& folder);

    // The first plug-in after this record that accepts the file, given its first 2,048 bytes in
    // block; null if none. Called on the head, it finds the first of all; called on the plug-in
    // that failed to decode the file, the next one to try.
    CSpiPluginList* FindForFile(const char* path, const uint8_t* block) const;
    // The same for a picture held in memory under a file name; null also when the name has no
    // '.', in which case no plug-in is asked.
    CSpiPluginList* FindForMemory(const char* name, const uint8_t* data, int32_t length) const;

    // The file patterns every plug-in of the chain declared in its information texts (indices 2,
    // 4, ...: "*.bmp;*.dib") when it was discovered, lower-cased, each once, in plug-in order.
    // Called on a head record.
    std::vector<std::string> Patterns() const;
    // True when the name's extension (from its last '.') matches one of the patterns: a plug-in
    // declares that it reads files of that kind.
    bool ReadsExtension(const std::string& name) const;

    std::string path;
    ModuleHandle module = nullptr;
    IsSupportedFunction isSupported = nullptr;
    GetPictureFunction getPicture = nullptr;
    GetPictureInfoFunction getPictureInfo = nullptr;  // bound when exported; nothing calls it
    GetPluginInfoFunction getPluginInfo = nullptr;    // bound when exported
    std::vector<std::string> patterns;  // "*.ext", lower-cased, as this plug-in declared them
    CSpiPluginList* prev = nullptr;
    std::unique_ptr<CSpiPluginList> next;
};

// The program's plug-ins: empty until StartServices discovers those beside the program.
extern CSpiPluginList g_pluginList;
