// Files and folders on POSIX.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

bool FileExistsWithin(const std::string& path, uint64_t maximum)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           static_cast<uint64_t>(status.st_size) <= maximum;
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

// The folder part of a path, ending in '/'; empty (the working folder) when the path has none.
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string WithSlash(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

bool IsFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Writes the bytes into a new temporary file of the folder with the given permissions (less the
// creation mask). Its name is short, so that a file of any name the folder can hold can be made
// from it. Returns its path; empty, with nothing left behind, on failure.
std::string WriteTemporaryFile(const std::string& folder, const uint8_t* bytes, size_t size, mode_t mode)
{
    std::string pattern = folder + ".kaleidra-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int file = mkostemp(name.data(), O_CLOEXEC);
    if (file < 0)
        return {};
    // mkostemp makes the file private; the finished file gets the permissions asked for.
    bool written = WriteFully(file, bytes, size) && fchmod(file, mode & ~CreationMask()) == 0 && fsync(file) == 0;
    written = close(file) == 0 && written;
    if (!written) {
        unlink(name.data());
        return {};
    }
    return name.data();
}

// Name number n of a series: the name itself, then "stem (n).ext" with the extension from the
// last '.', the stem cut (at a character boundary) so that the whole fits longest bytes. Empty
// when no stem fits.
std::string NumberedName(const std::string& name, int number, size_t longest)
{
    if (number == 1)
        return name;
    size_t dot = name.rfind('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    std::string suffix = " (" + std::to_string(number) + ")";
    if (extension.size() + suffix.size() >= longest)
        return {};
    size_t room = longest - extension.size() - suffix.size();
    if (stem.size() > room) {
        // Never end in the middle of a multi-byte character: its continuation bytes go with it.
        while (room > 0 && (static_cast<unsigned char>(stem[room]) & 0xC0) == 0x80)
            --room;
        stem.resize(room);
    }
    return stem + suffix + extension;
}

// The value of XDG_PICTURES_DIR in the desktop's user-dirs.dirs, as its own tools read it: a line
// XDG_PICTURES_DIR="$HOME/..." or XDG_PICTURES_DIR="/...", backslash escaping the next character;
// the last such line counts. Empty when there is none or it has any other form.
std::string ConfiguredPicturesFolder(const std::string& home)
{
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    std::string config = configured && configured[0] == '/' ? std::string(configured)
                         : home.empty()                     ? std::string()
                                                            : home + "/.config";
    std::vector<uint8_t> bytes;
    if (config.empty() || !ReadWholeFile(WithSlash(config) + "user-dirs.dirs", bytes, 64 * 1024))
        return {};
    std::string text(bytes.begin(), bytes.end());
    std::string folder;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        size_t at = line.find_first_not_of(" \t");
        static const std::string kKey = "XDG_PICTURES_DIR";
        if (at == std::string::npos || line.compare(at, kKey.size(), kKey) != 0)
            continue;
        at = line.find_first_not_of(" \t", at + kKey.size());
        if (at == std::string::npos || line[at] != '=')
            continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line[at] != '"')
            continue;
        ++at;
        std::string value;
        bool relative = line.compare(at, 6, "$HOME/") == 0;
        if (relative) {
            if (home.empty())
                continue;
            value = home + "/";
            at += 6;
        } else if (line.compare(at, 1, "/") != 0) {
            continue;
        }
        bool closed = false;
        for (; at < line.size(); ++at) {
            if (line[at] == '"') {
                closed = true;
                break;
            }
            if (line[at] == '\\' && at + 1 < line.size())
                ++at;
            value += line[at];
        }
        if (closed && value.find('\0') == std::string::npos)
            folder = value;
    }
    return folder;
}

}  // namespace

std::vector<std::string> PictureFolders()
{
    const char* home = std::getenv("HOME");
    std::string homeFolder = home && home[0] == '/' ? std::string(home) : std::string();
    std::vector<std::string> folders;
    for (const std::string& folder : {ConfiguredPicturesFolder(homeFolder), homeFolder}) {
        if (folder.empty() || !IsFolder(folder))
            continue;
        bool known = false;
        for (const std::string& earlier : folders)
            known = known || IsSameFolder(earlier, folder);
        if (!known)
            folders.push_back(WithSlash(folder));
    }
    return folders;
}

bool IsSameFolder(const std::string& first, const std::string& second)
{
    struct stat one;
    struct stat other;
    return stat(first.c_str(), &one) == 0 && stat(second.c_str(), &other) == 0 && S_ISDIR(one.st_mode) &&
           S_ISDIR(other.st_mode) && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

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
    ssize_t count = ReadFully(file, block, size);
    close(file);
    if (count < 0) {
        std::memset(block, 0, size);  // what came before the failure is no head either
        return false;
    }
    return true;
}

bool WriteFileReplacing(const std::string& path, const uint8_t* bytes, size_t size)
{
    std::string temporary = WriteTemporaryFile(FolderOf(path), bytes, size, 0666);
    if (temporary.empty())
        return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string WriteNewFile(const std::string& folder, const std::string& name, const uint8_t* bytes, size_t size)
{
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return {};
    std::string directory = WithSlash(folder);
    long folderLongest = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    size_t longest = folderLongest > 0 ? static_cast<size_t>(folderLongest) : kLongestFileName;
    if (name.size() > longest)
        return {};
    std::string temporary = WriteTemporaryFile(directory, bytes, size, 0644);
    if (temporary.empty())
        return {};
    // The temporary file gets the first free name; a rename that does not replace (or, where the
    // file system lacks it, a link, which never replaces either) makes taking it atomic.
    constexpr int kMostNumbers = 9999;
    for (int number = 1; number <= kMostNumbers; ++number) {
        std::string target = NumberedName(name, number, longest);
        if (target.empty())
            break;
        target = directory + target;
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EINVAL || errno == ENOSYS) {
            if (link(temporary.c_str(), target.c_str()) == 0) {
                unlink(temporary.c_str());
                return target;
            }
        }
        if (errno != EEXIST)
            break;
    }
    unlink(temporary.c_str());
    return {};
}
