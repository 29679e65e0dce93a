// Saving files: a save never leaves its temporary file behind, and keeps what the player set on the
// file it replaces (its permissions, a refusal to be written, a symbolic link).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/ScratchFolder.h"
#include "platform/Files.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string Content(const std::string& path)
{
    std::vector<uint8_t> bytes;
    return ReadWholeFile(path, bytes, 1 << 20) ? std::string(bytes.begin(), bytes.end()) : std::string("(unreadable)");
}

// The names in a folder, "." and ".." left out.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::string LinkTarget(const std::string& path)
{
    char target[4096];
    ssize_t length = readlink(path.c_str(), target, sizeof(target));
    return length < 0 ? std::string() : std::string(target, static_cast<size_t>(length));
}

void MakeFile(const std::string& path, const std::string& text, mode_t mode)
{
    int file = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(file, 0) << path;
    ASSERT_EQ(write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ASSERT_EQ(fchmod(file, mode), 0);
    close(file);
}

// Saves bytes to target in a child process that is killed in the middle of writing: its files may
// not grow past 1 MiB, and the write that would pass the limit ends it by the signal's default
// action, before the save can react (without a core dump). True when the child died of it.
bool KillDuringSave(const std::string& target, const std::vector<uint8_t>& bytes)
{
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const rlimit limit{1u << 20, 1u << 20};
        signal(SIGXFSZ, SIG_DFL);
        prctl(PR_SET_DUMPABLE, 0);
        if (setrlimit(RLIMIT_FSIZE, &limit) == 0)
            WriteFileReplacing(target, bytes.data(), bytes.size());
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

// Saves use named temporary files, as where the file system has no unnamed ones, while it lives.
class NamedTemporaryFiles {
public:
    explicit NamedTemporaryFiles(bool named)
    {
        if (named)
            FixNamedTemporaryFiles();
    }
    ~NamedTemporaryFiles() { ReleaseNamedTemporaryFiles(); }
    NamedTemporaryFiles(const NamedTemporaryFiles&) = delete;
    NamedTemporaryFiles& operator=(const NamedTemporaryFiles&) = delete;
};

}  // namespace

// A save killed while it writes leaves no temporary file where the file system has unnamed ones;
// with named ones it cannot help leaving one, and the next save in that folder removes it.
TEST(Saving, SaveKilledWhileWritingLeavesNoTemporaryFile)
{
    struct Case {
        const char* what;
        bool named;
        size_t leftByTheKill;
    };
    const Case cases[] = {
        {"unnamed temporary file", false, 0},
        {"named temporary file", true, 1},
    };
    // Larger than a file of the killed save may grow.
    const std::vector<uint8_t> large(4u << 20, 0x5A);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        NamedTemporaryFiles way(test.named);
        ScratchFolder folder;
        ASSERT_FALSE(folder.path.empty());
        const std::string target = folder.path + "game.djs";
        ASSERT_TRUE(KillDuringSave(target, large));
        EXPECT_EQ(Names(folder.path).size(), test.leftByTheKill);

        const std::vector<uint8_t> small = Bytes("NEW");
        EXPECT_TRUE(WriteFileReplacing(target, small.data(), small.size()));
        EXPECT_EQ(Names(folder.path), std::vector<std::string>{"game.djs"});
    }
}

// A save removes only the temporary files of earlier saves that ended without finishing: its own
// kind of name, a regular file, owned by the player, and not open for writing by a save that runs.
TEST(Saving, OnlyAbandonedTemporaryFilesAreRemoved)
{
    struct Entry {
        const char* name;
        enum { kAbandoned, kLocked, kOtherOwner, kFolder, kLink } kind;
        bool removed;
    };
    const Entry entries[] = {
        {".kaleidra-a1B2c3", Entry::kAbandoned, true},
        {".kaleidra-d4E5f6", Entry::kLocked, false},
        {".kaleidra-g7H8i9", Entry::kOtherOwner, false},
        {".kaleidra-j0K1l2", Entry::kFolder, false},
        {".kaleidra-m3N4o5", Entry::kLink, false},
        {"kaleidra-p6Q7r8", Entry::kAbandoned, false},
        {".kaleidra-notes.txt", Entry::kAbandoned, false},
        {".kaleidra-s9T0u", Entry::kAbandoned, false},
    };
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
        NamedTemporaryFiles way(named);
        ScratchFolder folder;
        ASSERT_FALSE(folder.path.empty());
        MakeFile(folder.path + "kept.txt", "KEEP", 0644);
        std::vector<int> held;  // files locked as a running save locks its file
        for (const Entry& entry : entries) {
            std::string path = folder.path + entry.name;
            switch (entry.kind) {
            case Entry::kAbandoned:
                MakeFile(path, "HALF", 0600);
                break;
            case Entry::kLocked:
            case Entry::kOtherOwner:
                MakeFile(path, "HALF", 0600);
                // Only the superuser can give a file away; for anyone else it is one more file
                // locked by a running save.
                if (entry.kind == Entry::kLocked || lchown(path.c_str(), getuid() + 1, static_cast<gid_t>(-1)) != 0) {
                    held.push_back(open(path.c_str(), O_RDONLY | O_CLOEXEC));
                    ASSERT_EQ(flock(held.back(), LOCK_EX | LOCK_NB), 0);
                }
                break;
            case Entry::kFolder:
                ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
                break;
            case Entry::kLink:
                ASSERT_EQ(symlink("kept.txt", path.c_str()), 0);
                break;
            }
        }
        const std::vector<uint8_t> bytes = Bytes("NEW");
        EXPECT_TRUE(WriteFileReplacing(folder.path + "game.djs", bytes.data(), bytes.size()));
        for (const Entry& entry : entries) {
            struct stat status;
            EXPECT_EQ(lstat((folder.path + entry.name).c_str(), &status) != 0, entry.removed) << entry.name;
        }
        EXPECT_EQ(Content(folder.path + "kept.txt"), "KEEP");
        // The entries, kept.txt and game.djs, less the one removed.
        EXPECT_EQ(Names(folder.path).size(), std::size(entries) + 2 - 1);
        for (int file : held)
            close(file);
    }
}

// Replacing a file keeps its permissions, refuses a file the player made read-only (or one that is
// no regular file), and writes through a symbolic link to the file it names, the link staying a
// link. A hard link to the file keeps the earlier content: the new file is a whole new file, never
// the old one changed in place.
TEST(Saving, ReplacingKeepsWhatThePlayerSetOnTheFile)
{
    enum Setup {
        kNone, kPrivate, kShared, kReadOnly, kLinked, kChain, kDangling, kLinkToReadOnly, kLoop, kHardLink, kPipe
    };
    struct Case {
        const char* what;
        Setup setup;
        const char* saveTo;  // relative to the folder
        bool fromWorkingFolder;  // saved under the relative name, from the folder
        bool saved;
        const char* holder;  // the file that must hold the expected content, or none
        const char* content;
        mode_t mode;  // kDefault: what a new file gets
        const char* link;  // still a symbolic link to linkTarget, or none
        const char* linkTarget;
        const char* unchanged;  // another name that keeps the earlier content, or none
    };
    constexpr mode_t kDefault = 01000000;
    const Case cases[] = {
        {"new file", kNone, "game.djs", false, true, "game.djs", "NEW", kDefault, nullptr, nullptr, nullptr},
        {"new file in the working folder", kNone, "game.djs", true, true, "game.djs", "NEW", kDefault, nullptr, nullptr,
         nullptr},
        {"private file", kPrivate, "game.djs", false, true, "game.djs", "NEW", 0600, nullptr, nullptr, nullptr},
        {"private file in the working folder", kPrivate, "game.djs", true, true, "game.djs", "NEW", 0600, nullptr,
         nullptr, nullptr},
        {"group-writable file", kShared, "game.djs", false, true, "game.djs", "NEW", 0660, nullptr, nullptr, nullptr},
        {"read-only file", kReadOnly, "game.djs", false, false, "game.djs", "OLD", 0444, nullptr, nullptr, nullptr},
        {"symbolic link", kLinked, "game.djs", false, true, "real/game.djs", "NEW", 0600, "game.djs", "real/game.djs",
         nullptr},
        {"symbolic link from the working folder", kLinked, "game.djs", true, true, "real/game.djs", "NEW", 0600,
         "game.djs", "real/game.djs", nullptr},
        {"chain of links", kChain, "first.djs", false, true, "real/game.djs", "NEW", 0600, "first.djs", "second.djs",
         nullptr},
        {"dangling link", kDangling, "game.djs", false, true, "real/new.djs", "NEW", kDefault, "game.djs",
         "real/new.djs", nullptr},
        {"link to a read-only file", kLinkToReadOnly, "game.djs", false, false, "real/game.djs", "OLD", 0444,
         "game.djs", "real/game.djs", nullptr},
        {"loop of links", kLoop, "first.djs", false, false, nullptr, nullptr, 0, "first.djs", "second.djs", nullptr},
        {"named pipe", kPipe, "game.djs", false, false, nullptr, nullptr, 0, nullptr, nullptr, nullptr},
        {"hard link", kHardLink, "game.djs", false, true, "game.djs", "NEW", 0600, nullptr, nullptr, "other.djs"},
    };
    mode_t mask = umask(0);
    umask(mask);
    const std::vector<uint8_t> bytes = Bytes("NEW");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ScratchFolder folder;
        ASSERT_FALSE(folder.path.empty());
        const std::string& at = folder.path;
        ASSERT_EQ(mkdir((at + "real").c_str(), 0755), 0);
        switch (test.setup) {
        case kNone:
            break;
        case kPrivate:
            MakeFile(at + "game.djs", "OLD", 0600);
            break;
        case kShared:
            MakeFile(at + "game.djs", "OLD", 0660);
            break;
        case kReadOnly:
            MakeFile(at + "game.djs", "OLD", 0444);
            break;
        case kLinked:
            MakeFile(at + "real/game.djs", "OLD", 0600);
            ASSERT_EQ(symlink("real/game.djs", (at + "game.djs").c_str()), 0);
            break;
        case kChain:
            MakeFile(at + "real/game.djs", "OLD", 0600);
            ASSERT_EQ(symlink((at + "real/game.djs").c_str(), (at + "second.djs").c_str()), 0);
            ASSERT_EQ(symlink("second.djs", (at + "first.djs").c_str()), 0);
            break;
        case kDangling:
            ASSERT_EQ(symlink("real/new.djs", (at + "game.djs").c_str()), 0);
            break;
        case kLinkToReadOnly:
            MakeFile(at + "real/game.djs", "OLD", 0444);
            ASSERT_EQ(symlink("real/game.djs", (at + "game.djs").c_str()), 0);
            break;
        case kLoop:
            ASSERT_EQ(symlink("first.djs", (at + "second.djs").c_str()), 0);
            ASSERT_EQ(symlink("second.djs", (at + "first.djs").c_str()), 0);
            break;
        case kHardLink:
            MakeFile(at + "game.djs", "OLD", 0600);
            ASSERT_EQ(link((at + "game.djs").c_str(), (at + "other.djs").c_str()), 0);
            break;
        case kPipe:
            ASSERT_EQ(mkfifo((at + "game.djs").c_str(), 0600), 0);
            break;
        }
        const std::vector<std::string> namesBefore = Names(at);

        std::filesystem::path working = std::filesystem::current_path();
        if (test.fromWorkingFolder)
            std::filesystem::current_path(at);
        bool saved = WriteFileReplacing((test.fromWorkingFolder ? "" : at) + test.saveTo, bytes.data(), bytes.size());
        std::filesystem::current_path(working);

        EXPECT_EQ(saved, test.saved);
        if (test.holder) {
            EXPECT_EQ(Content(at + test.holder), test.content);
            EXPECT_EQ(ModeOf(at + test.holder), test.mode == kDefault ? 0666 & ~mask : test.mode);
        }
        if (test.link) {
            EXPECT_EQ(LinkTarget(at + test.link), test.linkTarget);
        }
        if (test.unchanged) {
            EXPECT_EQ(Content(at + test.unchanged), "OLD");
        }
        if (test.setup == kPipe) {
            struct stat status;
            EXPECT_TRUE(lstat((at + "game.djs").c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
        }
        std::vector<std::string> namesAfter = Names(at);
        if (test.setup == kNone)
            namesAfter.erase(std::remove(namesAfter.begin(), namesAfter.end(), "game.djs"), namesAfter.end());
        EXPECT_EQ(namesAfter, namesBefore);
        for (const std::string& name : Names(at + "real"))
            EXPECT_EQ(name.rfind(".kaleidra-", 0), std::string::npos) << name;
    }
}
