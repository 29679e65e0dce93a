// Restoring the picture of a cipher file: only pictures, only as new files, beside the cipher file
// or in the player's picture folders, and nothing anywhere else.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "../support/ScopedEnvironment.h"
#include "KldFixtures.h"
#include "image/Kld.h"
#include "platform/Random.h"

using namespace kldtest;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

uint32_t AdvanceKeystream(uint32_t state, size_t steps)
{
    for (size_t i = 0; i < steps; ++i)
        state = state * 1566083941u + 1u;
    return state;
}

// Every path below root, relative to it, with the size of each file; links are not followed.
std::map<std::string, uintmax_t> TreeOf(const std::string& root)
{
    std::map<std::string, uintmax_t> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        bool file = entry.is_regular_file() && !entry.is_symlink();
        tree[fs::relative(entry.path(), root).string()] = file ? entry.file_size() : 0;
    }
    return tree;
}

// "stem (n).ext", as a restore names a taken name's followers.
std::string Numbered(const std::string& name, int number)
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return name + " (" + std::to_string(number) + ")";
    return name.substr(0, dot) + " (" + std::to_string(number) + ")" + name.substr(dot);
}

// What a file system entry is, to see that nothing replaced or changed it.
struct EntryState {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;
    bool operator==(const EntryState&) const = default;
};

EntryState StateOf(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return {};
    return {true, status.st_ino, status.st_size,
            static_cast<int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

std::string ProgramName()
{
    return fs::read_symlink("/proc/self/exe").filename().string();
}

mode_t CurrentCreationMask()
{
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// A scratch folder holding a folder for cipher files ("gifts") and a home folder whose desktop
// settings name "Bilder" as the pictures folder; HOME points at it while the test runs. The places
// outside the scratch folder that a wrong restore could reach are watched for the names used.
class RestoreTest : public CipherFileTest {
protected:
    void SetUp() override
    {
        CipherFileTest::SetUp();
        if (const char* home = std::getenv("HOME"))
            realHome = home;
        gifts = InScratch("gifts/");
        home = InScratch("home/");
        pictures = home + "Bilder/";
        for (const std::string& folder : {gifts, home, pictures, home + ".config/"})
            ASSERT_TRUE(fs::create_directory(folder));
        ConfigurePictures("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        homeVariable.emplace("HOME", InScratch("home").c_str());
        configVariable.emplace("XDG_CONFIG_HOME", nullptr);
    }
    void TearDown() override
    {
        // Read-only folders are opened again so that the scratch folder can be removed.
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(scratch.path, ignored))
            if (entry.is_directory() && !entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        configVariable.reset();
        homeVariable.reset();
        CipherFileTest::TearDown();
    }

    void ConfigurePictures(const std::string& text)
    {
        ASSERT_TRUE(WriteBytes(home + ".config/user-dirs.dirs", std::vector<uint8_t>(text.begin(), text.end())));
    }

    // A cipher file in the gifts folder holding the picture under the stored name.
    std::string Gift(const std::string& name, const std::vector<uint8_t>& picture)
    {
        std::string path = gifts + "gift.kld";
        EXPECT_TRUE(WriteBytes(path, MakeCipherFile(name, picture)));
        return path;
    }

    // Each place outside the scratch folder under each name and its first numbered followers ("."
    // and ".." name the places themselves, which other programs change meanwhile).
    std::map<std::string, EntryState> WatchOutside(const std::vector<std::string>& names) const
    {
        std::vector<std::string> places = {ProgramDirectory(), ProgramDirectory() + "../",
                                           fs::current_path().string() + "/", fs::temp_directory_path().string() + "/"};
        if (!realHome.empty())
            places.push_back(realHome + "/");
        std::map<std::string, EntryState> states;
        for (const std::string& place : places)
            for (const std::string& name : names)
                for (const std::string& variant : {name, Numbered(name, 2), Numbered(name, 3)})
                    if (!name.empty() && name != "." && name != "..")
                        states[place + variant] = StateOf(place + variant);
        return states;
    }

    // Runs the restore as a player without privileges does: in a child process that drops root's
    // rights (becoming "nobody", to whom the scratch folder is then given), so that folder
    // permissions hold as they do for a player. Returns what the restore returned.
    std::string RestoreAsPlayer(const std::string& kldPath)
    {
        bool root = geteuid() == 0;
        if (root) {
            for (const auto& entry : fs::recursive_directory_iterator(scratch.path))
                EXPECT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
            EXPECT_EQ(chown(scratch.path.c_str(), kNobody, kNobody), 0);
        }
        int channel[2];
        if (pipe(channel) != 0)
            return "(no pipe)";
        pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            // Becoming another user makes the process undumpable, which would hide /proc/self.
            bool dropped = !root || (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
                                     prctl(PR_SET_DUMPABLE, 1) == 0);
            std::string written = dropped ? KldRestoreSource(kldPath) : "(rights not dropped)";
            ssize_t ignored = write(channel[1], written.data(), written.size());
            (void)ignored;
            _exit(0);
        }
        close(channel[1]);
        std::string result;
        char buffer[512];
        for (ssize_t count; (count = read(channel[0], buffer, sizeof(buffer))) > 0;)
            result.append(buffer, static_cast<size_t>(count));
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return result;
    }

    std::string realHome;
    std::string gifts;
    std::string home;
    std::string pictures;
    std::optional<ScopedEnvironment> homeVariable;
    std::optional<ScopedEnvironment> configVariable;
};

}  // namespace

// A picture as the converter wraps it comes back beside its cipher file under its stored name,
// byte for byte, readable by everyone and executable by no one; stream 0 is left at the last value
// drawn, and nothing else appears.
TEST_F(RestoreTest, HonestFileRestoresBesideItself)
{
    std::vector<uint8_t> picture = MakeBmp(3, 2);
    ASSERT_TRUE(fs::create_directory(InScratch("album")));
    ASSERT_TRUE(WriteBytes(InScratch("album/SUNSET.BMP"), picture));
    ASSERT_EQ(KldWrite(InScratch("album/SUNSET.BMP"), gifts + "sunset.kld", 12, 9), KldWriteResult::Written);
    std::map<std::string, uintmax_t> before = TreeOf(scratch.path);
    std::map<std::string, EntryState> outside = WatchOutside({"sunset.bmp"});

    SetStream(7, 0);
    std::string restored = KldRestoreSource(gifts + "sunset.kld");
    EXPECT_EQ(restored, gifts + "sunset.bmp");
    EXPECT_EQ(ReadBytes(restored), picture);
    EXPECT_EQ(g_randomStreams[0], AdvanceKeystream(KLD_SEED, picture.size()));
    struct stat status;
    ASSERT_EQ(stat(restored.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644 & ~CurrentCreationMask());
    EXPECT_EQ(status.st_mode & 0111, 0u);

    before["gifts/sunset.bmp"] = picture.size();
    EXPECT_EQ(TreeOf(scratch.path), before);
    EXPECT_EQ(WatchOutside({"sunset.bmp"}), outside);
}

// Stored names that are no picture a plug-in reads (a plug-in's name, the program's, a script),
// names that leave the folder or cannot be stored, and payloads that no plug-in decodes as a
// picture are all refused: nothing is written anywhere.
TEST_F(RestoreTest, AnythingButAPictureIsRefused)
{
    std::vector<uint8_t> picture = MakeBmp(3, 2);
    std::string script = "#!/bin/sh\necho owned\n";
    std::vector<uint8_t> noPicture(script.begin(), script.end());
    std::vector<uint8_t> cutPicture(picture.begin(), picture.begin() + 60);
    struct Case {
        std::string name;
        std::vector<uint8_t> payload;
    };
    const Case cases[] = {
        {"dibreader.spi", picture},
        {"kaleidra", picture},
        {ProgramName(), picture},
        {"x.spi", picture},
        {"x.bmp.spi", picture},
        {"evil.sh", noPicture},
        {"evil.sh", picture},
        {"notes.bmp", noPicture},
        {"cut.bmp", cutPicture},
        {"empty.bmp", {}},
        {"", picture},
        {".", picture},
        {"..", picture},
        {"../evil.bmp", picture},
        {"Bilder/evil.bmp", picture},
        {"a\\b.bmp", picture},
        {std::string(256, 'n') + ".bmp", picture},
        {std::string(260, 'n'), picture},
    };
    std::vector<std::string> names;
    for (const Case& c : cases)
        names.push_back(c.name);
    names.push_back("evil.bmp");
    std::map<std::string, EntryState> outside = WatchOutside(names);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string kld = Gift(c.name, c.payload);
        std::map<std::string, uintmax_t> before = TreeOf(scratch.path);
        EXPECT_EQ(KldRestoreSource(kld), "");
        EXPECT_EQ(TreeOf(scratch.path), before);
    }
    EXPECT_EQ(WatchOutside(names), outside);
}

// A stored name is shown to the player and listed by other programs: one holding a control
// character (a line break, a terminal's escape, C1 codes) or bytes that are not UTF-8 is refused
// before anything is written, while names in any script, spaces and punctuation restore.
TEST_F(RestoreTest, NamesThatAreNoPlainTextAreRefused)
{
    std::vector<uint8_t> picture = MakeBmp(3, 2);
    struct Case {
        std::string name;
        bool restores;
    } cases[] = {
        {"a\nb\x1b[31m\r.png", false},
        {"tab\t.bmp", false},
        {"bell\a.bmp", false},
        {"delete\x7f.bmp", false},
        {"c1 \xC2\x9B" "31m.bmp", false},          // U+009B, the one-character escape sequence
        {"latin1 \xE9t\xE9.bmp", false},           // é in Latin-1
        {"lone \x80 continuation.bmp", false},
        {"cut \xE3\x81.bmp", false},               // a three-byte character missing its last byte
        {"overlong \xC0\xAF.bmp", false},          // '/' in two bytes
        {"overlong \xE0\x80\xAF.bmp", false},      // '/' in three bytes
        {"surrogate \xED\xA0\x80.bmp", false},     // U+D800
        {"beyond \xF4\x90\x80\x80.bmp", false},    // U+110000
        {"\xFF\xFE.bmp", false},
        {"summer sea, 2024 (1).bmp", true},
        {"\xE5\xA4\x8F\xE3\x81\xAE\xE6\xB5\xB7.bmp", true},  // 夏の海
        {"caf\xC3\xA9.png", true},                              // café
        {"\xF0\x9F\x8C\x8A.bmp", true},                         // U+1F30A, four bytes
        {"last \xF4\x8F\xBF\xBF.bmp", true},                    // U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string kld = Gift(c.name, picture);
        std::map<std::string, uintmax_t> before = TreeOf(scratch.path);
        std::string restored = KldRestoreSource(kld);
        if (!c.restores) {
            EXPECT_EQ(restored, "");
            EXPECT_EQ(TreeOf(scratch.path), before);
            continue;
        }
        EXPECT_EQ(restored, gifts + c.name);
        EXPECT_EQ(ReadBytes(restored), picture);
    }
}

// A file too short, with the wrong magic or another version is never restored and leaves stream 0
// alone.
TEST_F(RestoreTest, FilesThatAreNoCipherFilesAreRefused)
{
    std::vector<uint8_t> shortFile = MakeCipherFile("x.bmp", {});
    shortFile.pop_back();
    std::vector<uint8_t> wrongMagic = MakeCipherFile("x.bmp", MakeBmp(2, 2));
    wrongMagic[3] = 'G';
    const std::vector<uint8_t> files[] = {{}, shortFile, wrongMagic, MakeCipherFile("x.bmp", MakeBmp(2, 2), 2),
                                          MakeCipherFile("x.bmp", MakeBmp(2, 2), 0)};
    for (const std::vector<uint8_t>& file : files) {
        SCOPED_TRACE(file.size());
        ASSERT_TRUE(WriteBytes(gifts + "bad.kld", file));
        std::map<std::string, uintmax_t> before = TreeOf(scratch.path);
        SetStream(7, 0);
        EXPECT_EQ(KldRestoreSource(gifts + "bad.kld"), "");
        EXPECT_EQ(TreeOf(scratch.path), before);
        EXPECT_EQ(g_randomStreams[0], 7u);
    }
    EXPECT_EQ(KldRestoreSource(gifts + "missing.kld"), "");
}

// A name that is taken is never replaced, changed or followed: the picture goes to the first free
// "name (n).ext", past files, folders and links (even a link to nowhere) of the taken names.
TEST_F(RestoreTest, TakenNamesGetTheFirstFreeNumber)
{
    std::vector<uint8_t> picture = MakeBmp(3, 2);
    std::string kld = Gift("sunset.bmp", picture);
    ASSERT_EQ(KldRestoreSource(kld), gifts + "sunset.bmp");
    EntryState first = StateOf(gifts + "sunset.bmp");
    EXPECT_EQ(KldRestoreSource(kld), gifts + "sunset (2).bmp");
    EXPECT_EQ(KldRestoreSource(kld), gifts + "sunset (3).bmp");

    ASSERT_TRUE(fs::create_directory(InScratch("elsewhere")));
    fs::create_symlink(InScratch("elsewhere/target.bmp"), gifts + "sunset (4).bmp");
    ASSERT_TRUE(fs::create_directory(gifts + "sunset (5).bmp"));
    EXPECT_EQ(KldRestoreSource(kld), gifts + "sunset (6).bmp");

    EXPECT_EQ(StateOf(gifts + "sunset.bmp"), first);
    for (const char* name : {"sunset.bmp", "sunset (2).bmp", "sunset (3).bmp", "sunset (6).bmp"})
        EXPECT_EQ(ReadBytes(gifts + name), picture) << name;
    EXPECT_FALSE(fs::exists(InScratch("elsewhere/target.bmp")));
    EXPECT_TRUE(fs::is_empty(gifts + "sunset (5).bmp"));
    EXPECT_EQ(TreeOf(gifts).size(), 7u);  // the cipher file, four pictures, the link and the folder
}

// Every name the format can hold either restores or is refused before anything is written: names
// up to the file system's 255 bytes restore (a temporary file of a short name of its own makes
// them), and a numbered follower of a long name has its stem shortened, never inside a character.
TEST_F(RestoreTest, LongNamesRestoreUpToTheLongestFileName)
{
    const std::string japanese = [] {
        std::string stem;
        for (int i = 0; i < 83; ++i)
            stem += "\xE3\x81\x82";  // one three-byte character
        return stem;
    }();
    struct Case {
        std::string name;
        std::string second;  // the name of a second restore
    };
    const Case cases[] = {
        {std::string(244, 'a') + ".bmp", std::string(244, 'a') + " (2).bmp"},  // 248 bytes
        {std::string(245, 'b') + ".bmp", std::string(245, 'b') + " (2).bmp"},  // 249 bytes
        {std::string(251, 'c') + ".bmp", std::string(247, 'c') + " (2).bmp"},  // 255 bytes
        {japanese + ".bmp", japanese.substr(0, 246) + " (2).bmp"},             // 253 bytes
        {std::string(252, 'd') + ".bmp", ""},                                   // 256 bytes
        {std::string(255, 'e') + ".bmp", ""},                                   // 259 bytes
    };
    std::vector<uint8_t> picture = MakeBmp(2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        std::string kld = Gift(c.name, picture);
        std::map<std::string, uintmax_t> before = TreeOf(scratch.path);
        if (c.second.empty()) {
            EXPECT_EQ(KldRestoreSource(kld), "");
            EXPECT_EQ(TreeOf(scratch.path), before);
            continue;
        }
        EXPECT_EQ(KldRestoreSource(kld), gifts + c.name);
        EXPECT_EQ(KldRestoreSource(kld), gifts + c.second);
        EXPECT_EQ(ReadBytes(gifts + c.second), picture);
        EXPECT_EQ(TreeOf(scratch.path).size(), before.size() + 2);
    }
}

// When the cipher file's folder cannot be written, as for a player on an installed system, the
// picture goes into the desktop's pictures folder, or without one into the home folder; when no
// folder can be written nothing is, and the result is empty.
TEST_F(RestoreTest, ReadOnlyFolderRestoresIntoThePictures)
{
    std::vector<uint8_t> picture = MakeBmp(3, 2);
    std::string kld = Gift("sunset.bmp", picture);
    fs::permissions(gifts, fs::perms::owner_write, fs::perm_options::remove);
    struct Case {
        const char* what;
        std::string settings;  // the desktop's user-dirs.dirs
        bool writableHome;
        std::string expected;
    };
    const Case cases[] = {
        {"pictures folder", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true, pictures + "sunset.bmp"},
        {"absolute, spaced, with other lines", "# the desktop's folders\nXDG_MUSIC_DIR=\"$HOME/\"\n"
                                               "  XDG_PICTURES_DIR = \"" + pictures + "\"\n",
         true, pictures + "sunset.bmp"},
        {"no settings", "", true, home + "sunset.bmp"},
        {"missing pictures folder", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", true, home + "sunset.bmp"},
        {"relative pictures folder", "XDG_PICTURES_DIR=\"Bilder\"\n", true, home + "sunset.bmp"},
        {"nothing writable", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", false, ""},
    };
    std::map<std::string, EntryState> outside = WatchOutside({"sunset.bmp"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigurePictures(c.settings);
        for (const std::string& folder : {home, pictures})
            fs::permissions(folder, fs::perms::owner_write,
                            c.writableHome ? fs::perm_options::add : fs::perm_options::remove);
        std::map<std::string, uintmax_t> before = TreeOf(scratch.path);
        EXPECT_EQ(RestoreAsPlayer(kld), c.expected);
        if (!c.expected.empty()) {
            EXPECT_EQ(ReadBytes(c.expected), picture);
            before[fs::relative(c.expected, scratch.path).string()] = picture.size();
        }
        EXPECT_EQ(TreeOf(scratch.path), before);
        std::error_code ignored;
        fs::remove(c.expected, ignored);
    }
    EXPECT_EQ(WatchOutside({"sunset.bmp"}), outside);
}

// The program's folder, from which plug-ins are loaded, is never written to, also when the home
// folder leads there and the cipher file's own folder cannot be written (reached here through
// /proc, where nobody can create files).
TEST_F(RestoreTest, ProgramFolderIsNeverATarget)
{
    std::string kld = Gift("sunset.bmp", MakeBmp(3, 2));
    fs::create_directory_symlink(ProgramDirectory(), InScratch("program"));
    homeVariable.reset();
    homeVariable.emplace("HOME", InScratch("program").c_str());
    std::map<std::string, EntryState> outside = WatchOutside({"sunset.bmp"});
    int file = open(kld.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    std::string restored = KldRestoreSource("/proc/self/fd/" + std::to_string(file));
    close(file);
    EXPECT_EQ(restored, "");
    EXPECT_EQ(WatchOutside({"sunset.bmp"}), outside);
    std::error_code ignored;
    if (!restored.empty())
        fs::remove(restored, ignored);
}
