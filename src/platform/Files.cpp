// Files and folders on POSIX.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
bool g_programDirectoryFixed = false;
std::string g_fixedProgramDirectory;
bool g_namedTemporaryFilesFixed = false;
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

// The path a save writes to: the path itself, or where it is a symbolic link, the file at the end
// of its links (a link's relative target counts from the link's folder), which need not exist.
// False for a loop of links or one that cannot be read.
bool FollowLinks(const std::string& path, std::string& followed)
{
    constexpr int kMostLinks = 40;  // as many as the kernel follows in one path
    followed = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat status;
        if (lstat(followed.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        char target[PATH_MAX];
        ssize_t length = readlink(followed.c_str(), target, sizeof(target));
        if (length <= 0 || static_cast<size_t>(length) == sizeof(target))
            return false;
        std::string link(target, static_cast<size_t>(length));
        followed = link[0] == '/' ? link : FolderOf(followed) + link;
    }
    return false;
}

// A save writes a temporary file in the folder of its target and gives it the target's name only
// once it is complete. Where the file system has unnamed files, the file has no name while it is
// written, so that a save cut short (the program killed, the power lost) leaves nothing; elsewhere
// it is named ".kaleidra-" and six letters or digits, and is locked (flock) for as long as a save
// writes it, so that a later save can tell the files of saves that never finished and remove them.
constexpr char kTemporaryPrefix[] = ".kaleidra-";
constexpr size_t kTemporaryLetters = 6;
constexpr char kTemporaryLetterSet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsTemporaryName(const char* name)
{
    constexpr size_t prefix = sizeof(kTemporaryPrefix) - 1;
    if (std::strncmp(name, kTemporaryPrefix, prefix) != 0 || std::strlen(name) != prefix + kTemporaryLetters)
        return false;
    return std::strspn(name + prefix, kTemporaryLetterSet) == kTemporaryLetters;
}

// A fresh temporary name; the caller tries another when it turns out to be taken.
std::string TemporaryName()
{
    uint8_t random[kTemporaryLetters] = {};
    if (getrandom(random, sizeof(random), 0) != static_cast<ssize_t>(sizeof(random))) {
        // Without the kernel's random bytes the time and a count still tell the tries apart.
        static std::atomic<uint64_t> drawn{0};
        uint64_t now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        uint64_t mixed = (now + drawn++) * 0x9E3779B97F4A7C15u;
        std::memcpy(random, &mixed, sizeof(random));
    }
    std::string name = kTemporaryPrefix;
    for (uint8_t value : random)
        name += kTemporaryLetterSet[value % (sizeof(kTemporaryLetterSet) - 1)];
    return name;
}

bool IsSameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Removes what saves to the folder that never finished left there: files of the temporary name
// that are regular, the player's own, and not locked by a save still writing them.
void RemoveAbandonedTemporaryFiles(int folder)
{
    int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* directory = listing < 0 ? nullptr : fdopendir(listing);
    if (!directory) {
        if (listing >= 0)
            close(listing);
        return;
    }
    while (dirent* entry = readdir(directory)) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        // Not blocking on a pipe, not following a link.
        int file = openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0)
            continue;
        // Once locked, the name must still be the file's: a save that finished meanwhile renamed it.
        struct stat opened;
        struct stat named;
        if (fstat(file, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
            flock(file, LOCK_EX | LOCK_NB) == 0 && fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            IsSameFile(opened, named))
            unlinkat(folder, entry->d_name, 0);
        close(file);
    }
    closedir(directory);
}

// The path through which an open file can be given a name (linkat follows it to the file).
std::string DescriptorPath(int file)
{
    return "/proc/self/fd/" + std::to_string(file);
}

// A file without a name in the folder, locked; -1 with errno set when the folder cannot have one.
int OpenUnnamedFile(int folder)
{
    int file = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file < 0)
        return -1;
    struct stat named;
    if (stat(DescriptorPath(file).c_str(), &named) != 0) {
        // Without /proc it could never be named.
        close(file);
        errno = EOPNOTSUPP;
        return -1;
    }
    flock(file, LOCK_EX);
    return file;
}

// A new file of a temporary name in the folder, locked; -1 when none can be made.
int OpenNamedFile(int folder, std::string& name)
{
    constexpr int kMostTries = 100;
    for (int tries = 0; tries < kMostTries; ++tries) {
        name = TemporaryName();
        int file = openat(folder, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        // Before the lock, another save may take the file for an abandoned one and remove it: once
        // locked, it must still have its name. A file system without locks has no such removal.
        while (flock(file, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat opened;
        struct stat named;
        if (fstat(file, &opened) == 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            IsSameFile(opened, named))
            return file;
        close(file);
    }
    name.clear();
    return -1;
}

// The file a save writes, from its making to its final name; what is left of it is removed when
// the object ends. The folder is given as a path (empty: the working folder).
class CTemporaryFile {
public:
    explicit CTemporaryFile(const std::string& folderPath)
    {
        const char* path = folderPath.empty() ? "." : folderPath.c_str();
        folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder that may be written but not read is opened as a path: enough for all but fsync.
        if (folder < 0 && errno == EACCES)
            folder = open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~CTemporaryFile()
    {
        if (!name.empty())
            unlinkat(folder, name.c_str(), 0);
        if (file >= 0)
            close(file);
        if (folder >= 0)
            close(folder);
    }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    // Makes the file, complete with the bytes and the permissions given, on the disk.
    bool Write(const uint8_t* bytes, size_t size, mode_t mode)
    {
        if (folder < 0)
            return false;
        RemoveAbandonedTemporaryFiles(folder);
        if (!g_namedTemporaryFilesFixed) {
            file = OpenUnnamedFile(folder);
            if (file < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return false;
        }
        if (file < 0)
            file = OpenNamedFile(folder, name);
        return file >= 0 && WriteFully(file, bytes, size) && fchmod(file, mode) == 0 && fsync(file) == 0;
    }

    // Puts the file in place of the one named target in the folder, or under that name where
    // there is none.
    bool Replace(const std::string& target)
    {
        if (name.empty() && !LinkUnnamed())
            return false;
        if (renameat(folder, name.c_str(), folder, target.c_str()) != 0)
            return false;
        name.clear();
        return SyncFolder();
    }

    // Gives the file the name target in the folder unless that is taken (errno EEXIST then).
    bool Link(const std::string& target)
    {
        bool linked = false;
        if (name.empty()) {
            linked = linkat(AT_FDCWD, DescriptorPath(file).c_str(), folder, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
        } else if (renameat2(folder, name.c_str(), folder, target.c_str(), RENAME_NOREPLACE) == 0) {
            name.clear();
            linked = true;
        } else if (errno == EINVAL || errno == ENOSYS) {
            // A file system without that rename still has links, which never replace either.
            linked = linkat(folder, name.c_str(), folder, target.c_str(), 0) == 0;
        }
        if (!linked)
            return false;
        if (SyncFolder())
            return true;
        unlinkat(folder, target.c_str(), 0);
        errno = EIO;
        return false;
    }

private:
    // An unnamed file cannot replace another: it gets a temporary name first, under the lock it
    // already holds.
    bool LinkUnnamed()
    {
        constexpr int kMostTries = 100;
        for (int tries = 0; tries < kMostTries; ++tries) {
            std::string temporary = TemporaryName();
            if (linkat(AT_FDCWD, DescriptorPath(file).c_str(), folder, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                name = temporary;
                return true;
            }
            if (errno != EEXIST)
                break;
        }
        return false;
    }

    // Makes the folder's changed entry last through a power cut, as fsync made the content last.
    bool SyncFolder()
    {
        if (fsync(folder) == 0)
            return true;
        // A folder opened as a path is flushed with its whole file system; one on a file system
        // that cannot flush folders has nothing to flush.
        if (errno == EBADF)
            return syncfs(file) == 0;
        return errno == EINVAL;
    }

    int folder = -1;
    int file = -1;
    std::string name;  // the file's temporary name; empty while it has none
};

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

std::string StateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    if (state && state[0] == '/')
        base = WithSlash(state);
    else if (home && home[0] == '/')
        base = WithSlash(home) + ".local/state/";
    else
        return {};
    // Each level that is missing is made; one that exists is taken as it is.
    std::string folder = base + "kaleidra/";
    for (size_t slash = 1; (slash = folder.find('/', slash)) != std::string::npos; ++slash) {
        std::string level = folder.substr(0, slash);
        if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            return {};
    }
    return IsFolder(folder) ? folder : std::string();
}

bool RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

int HoldLock(const std::string& path)
{
    int lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0)
        return -1;
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        close(lock);
        return -1;
    }
    return lock;
}

void ReleaseLock(int lock)
{
    if (lock >= 0)
        close(lock);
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
    std::string target;
    if (!FollowLinks(path, target))
        return false;
    mode_t mode = 0666 & ~CreationMask();
    struct stat existing;
    if (lstat(target.c_str(), &existing) == 0) {
        // The replaced file's permissions stay; a file no one may write, or not the player, stays.
        if (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)
            return false;
        mode = existing.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }
    std::string folder = FolderOf(target);
    std::string name = target.substr(folder.size());
    if (name.empty())
        return false;
    CTemporaryFile temporary(folder);
    return temporary.Write(bytes, size, mode) && temporary.Replace(name);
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
    CTemporaryFile temporary(directory);
    if (!temporary.Write(bytes, size, 0644 & ~CreationMask()))
        return {};
    // The file gets the first free name; giving a name that never replaces makes taking it atomic.
    constexpr int kMostNumbers = 9999;
    for (int number = 1; number <= kMostNumbers; ++number) {
        std::string target = NumberedName(name, number, longest);
        if (target.empty())
            break;
        if (temporary.Link(target))
            return directory + target;
        if (errno != EEXIST)
            break;
    }
    return {};
}

void FixNamedTemporaryFiles()
{
    g_namedTemporaryFilesFixed = true;
}

void ReleaseNamedTemporaryFiles()
{
    g_namedTemporaryFilesFixed = false;
}
