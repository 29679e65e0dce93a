// Folders: the process's current directory and the entries of a folder. Names are the bytes the
// file system holds, which need not be valid UTF-8.
#pragma once

#include <string>
#include <vector>

struct FolderEntry {
    std::string name;
    bool folder = false;  // a folder, or a link to one
};

// The current directory as an absolute path; empty when it cannot be read (it was removed).
std::string CurrentDirectory();

// Makes the path the current directory; false, with the current directory unchanged, when it
// cannot be entered.
bool SetCurrentDirectory(const std::string& path);

// Every entry of a folder, "." and ".." included, in the order the file system returns them.
// Empty when the folder cannot be read.
std::vector<FolderEntry> ReadFolder(const std::string& folder);
