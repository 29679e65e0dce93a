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

std::string ProgramDirectory()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "./";
    std::string program(path, static_cast<size_t>(length));
    size_t slash = program.rfind('/');
    return slash == std::string::npos ? "./" : program.substr(0, slash + 1);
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

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat status;
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        return false;
    }
    bytes.resize(static_cast<size_t>(status.st_size));
    ssize_t count = ReadFully(file, bytes.data(), bytes.size());
    close(file);
    if (count < 0) {
        bytes.clear();
        return false;
    }
    bytes.resize(static_cast<size_t>(count));  // the file may have shrunk meanwhile
    return true;
}

bool ReadFileHead(const std::string& path, uint8_t* block, size_t size)
{
    std::memset(block, 0, size);
    int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    mode_t mask = umask(0);
    umask(mask);
    chmod(name.data(), 0666 & ~mask);
    if (!written || std::rename(name.data(), path.c_str()) != 0) {
        unlink(name.data());
        return false;
    }
    return true;
}
