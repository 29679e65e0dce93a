// Files and folders on POSIX.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace {
bool g_programDirectoryFixed = false;
std::string g_fixedProgramDirectory;
}  // namespace

std::string ProgramDirectory()
{
    if (g_programDirectoryFixed)
        return g_fixedProgramDirectory;
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "./";
    std::string program(path, static_cast<size_t>(length));
    size_t slash = program.rfind('/');
    return slash == std::string::npos ? "./" : program.substr(0, slash + 1);
}

void FixProgramDirectory(const std::string& folder)
{
    g_programDirectoryFixed = true;
    g_fixedProgramDirectory = folder;
}

void ReleaseProgramDirectory()
{
    g_programDirectoryFixed = false;
    g_fixedProgramDirectory.clear();
}

bool FileExists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::vector<std::string> ListFolder(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return names;
    while (dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        if (FileExists(folder + (folder.empty() || folder.back() == '/' ? "" : "/") + name))
            names.push_back(name);
    }
    closedir(directory);
    return names;
}

namespace {

// Reads up to size bytes, retrying short reads; returns the count read or -1.
ssize_t ReadFully(int file, uint8_t* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t count = read(file, buffer + done, size - done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (count == 0)
            break;
        done += static_cast<size_t>(count);
    }
    return static_cast<ssize_t>(done);
}

bool WriteFully(int file, const uint8_t* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t count = write(file, bytes + done, size - done);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(count);
    }
    return true;
}


// Opens a regular file for reading; -1 for anything else. Opening does not block on a pipe, and
// the check is made on what was opened, not on the name.
int OpenRegularFile(const std::string& path, struct stat& status)
{
    int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return -1;
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        return -1;
    }
    return file;
}

// The process's file creation mask, read once: reading it means setting it, which must not race
// with files that other threads create later.
mode_t CreationMask()
{
    static const mode_t mask = [] {
        mode_t current = umask(0);
        umask(current);
        return current;
    }();
    return mask;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maximum)
{
    bytes.clear();
    struct stat status;
    int file = OpenRegularFile(path, status);
    if (file < 0)
        return false;
    if (static_cast<uint64_t>(status.st_size) > maximum) {
        close(file);
        return false;
    }
    ssize_t count = -1;
    try {
        bytes.resize(static_cast<size_t>(status.st_size));
        count = ReadFully(file, bytes.data(), bytes.size());
    } catch (const std::bad_alloc&) {
        // Memory for a picture that cannot be had is a file that cannot be read.
    }
    close(file);
    if (count < 0) {
        bytes = {};
        return false;
    }
    bytes.resize(static_cast<size_t>(count));  // the file may have shrunk meanwhile
    return true;
}

bool ReadFileHead(const std::string& path, uint8_t* block, size_t size)
{
    std::memset(block, 0, size);
    struct stat status;
    int file = OpenRegularFile(path, status);
    if (file < 0)
        return false;
    ReadFully(file, block, size);
    close(file);
    return true;
}

bool WriteFileReplacing(const std::string& path, const uint8_t* bytes, size_t size)
{
    std::string temporary = path + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int file = mkstemp(name.data());
    if (file < 0)
        return false;
    bool written = WriteFully(file, bytes, size) && fsync(file) == 0;
    written = close(file) == 0 && written;
    // mkstemp makes the file private; a picture or progress file gets the usual permissions.
    chmod(name.data(), 0666 & ~CreationMask());
    if (!written || std::rename(name.data(), path.c_str()) != 0) {
        unlink(name.data());
        return false;
    }
    return true;
}
