// Folders on POSIX.
#include "platform/Folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

std::string CurrentDirectory()
{
    // glibc sizes the buffer itself, so no path is too long.
    std::unique_ptr<char, decltype(&std::free)> path(getcwd(nullptr, 0), &std::free);
    return path ? std::string(path.get()) : std::string();
}

bool SetCurrentDirectory(const std::string& path)
{
    return chdir(path.c_str()) == 0;
}

std::vector<FolderEntry> ReadFolder(const std::string& folder)
{
    std::vector<FolderEntry> entries;
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return entries;
    while (dirent* entry = readdir(directory)) {
        FolderEntry found;
        found.name = entry->d_name;
        if (entry->d_type == DT_DIR) {
            found.folder = true;
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Follow a link; a broken one or a loop is no folder.
            struct stat status;
            found.folder = fstatat(dirfd(directory), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        }
        entries.push_back(std::move(found));
    }
    closedir(directory);
    return entries;
}
