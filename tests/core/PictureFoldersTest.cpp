// The player's picture folders, read from the desktop's settings as its own tools read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../support/ScopedEnvironment.h"
#include "../support/ScratchFolder.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

class PictureFoldersTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(scratch.path.empty());
        home = scratch.path + "home/";
        for (const char* folder : {"", "Bilder", "Photos", "Mes \"images\"", ".config", "config"})
            fs::create_directories(home + folder);
        homeVariable.emplace("HOME", (scratch.path + "home").c_str());
        configVariable.emplace("XDG_CONFIG_HOME", nullptr);
    }
    void TearDown() override
    {
        configVariable.reset();
        homeVariable.reset();
    }

    void WriteSettings(const std::string& folder, const std::string& text)
    {
        std::ofstream(folder + "user-dirs.dirs", std::ios::binary | std::ios::trunc) << text;
    }

    ScratchFolder scratch;
    std::string home;
    std::optional<ScopedEnvironment> homeVariable;
    std::optional<ScopedEnvironment> configVariable;
};

}  // namespace

// XDG_PICTURES_DIR counts only as "$HOME/..." or an absolute path in double quotes, with
// backslash escapes and the last such line winning; any other form, a missing folder or missing
// settings leave the home folder alone, which always comes last.
TEST_F(PictureFoldersTest, SettingsNameThePicturesFolderBeforeTheHome)
{
    struct Case {
        const char* what;
        std::string settings;
        std::string pictures;  // empty: the home folder only
    };
    const Case cases[] = {
        {"relative to home", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Bilder/"},
        {"absolute", "XDG_PICTURES_DIR=\"" + home + "Photos\"", "Photos/"},
        {"spaces around", "  XDG_PICTURES_DIR =\t\"$HOME/Bilder\"  \n", "Bilder/"},
        {"escaped quotes", "XDG_PICTURES_DIR=\"$HOME/Mes \\\"images\\\"\"\n", "Mes \"images\"/"},
        {"the last line wins", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=\"$HOME/Photos\"\n", "Photos/"},
        {"among other folders", "# comment\nXDG_MUSIC_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=\"$HOME/Photos\"\n",
         "Photos/"},
        {"the home folder itself", "XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
        {"bare $HOME", "XDG_PICTURES_DIR=\"$HOME\"\n", ""},
        {"relative without $HOME", "XDG_PICTURES_DIR=\"Bilder\"\n", ""},
        {"no quotes", "XDG_PICTURES_DIR=$HOME/Bilder\n", ""},
        {"quote not closed", "XDG_PICTURES_DIR=\"$HOME/Bilder\n", ""},
        {"commented out", "#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", ""},
        {"longer key", "XDG_PICTURES_DIRS=\"$HOME/Bilder\"\n", ""},
        {"missing folder", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", ""},
        {"a file, not a folder", "XDG_PICTURES_DIR=\"$HOME/.config/user-dirs.dirs\"\n", ""},
        {"empty settings", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(home + ".config/", c.settings);
        std::vector<std::string> expected = {home};
        if (!c.pictures.empty())
            expected.insert(expected.begin(), home + c.pictures);
        EXPECT_EQ(PictureFolders(), expected);
    }
    fs::remove(home + ".config/user-dirs.dirs");
    EXPECT_EQ(PictureFolders(), std::vector<std::string>{home});
}

// XDG_CONFIG_HOME, when absolute, holds the settings instead of ~/.config; without a usable HOME
// only an absolute pictures folder remains.
TEST_F(PictureFoldersTest, ConfigFolderAndHomeComeFromTheEnvironment)
{
    WriteSettings(home + ".config/", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    WriteSettings(home + "config/", "XDG_PICTURES_DIR=\"" + home + "Photos\"\n");
    configVariable.emplace("XDG_CONFIG_HOME", (home + "config").c_str());
    EXPECT_EQ(PictureFolders(), (std::vector<std::string>{home + "Photos/", home}));
    configVariable.emplace("XDG_CONFIG_HOME", "config");
    EXPECT_EQ(PictureFolders(), (std::vector<std::string>{home + "Bilder/", home}));

    configVariable.emplace("XDG_CONFIG_HOME", (home + "config").c_str());
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "home"}) {
        SCOPED_TRACE(unusable ? unusable : "(unset)");
        homeVariable.reset();
        homeVariable.emplace("HOME", unusable);
        EXPECT_EQ(PictureFolders(), std::vector<std::string>{home + "Photos/"});
    }
}

// Two paths name the same folder when they reach it by any way, a link included; files and
// missing paths are no folder at all.
TEST_F(PictureFoldersTest, SameFolderWhicheverWayItIsReached)
{
    fs::create_directory_symlink(home + "Bilder", home + "link");
    EXPECT_TRUE(IsSameFolder(home + "Bilder", home + "link/"));
    EXPECT_TRUE(IsSameFolder(home + "Bilder/", home + "Photos/../Bilder"));
    EXPECT_FALSE(IsSameFolder(home + "Bilder", home + "Photos"));
    WriteSettings(home, "");
    EXPECT_FALSE(IsSameFolder(home + "user-dirs.dirs", home + "user-dirs.dirs"));
    EXPECT_FALSE(IsSameFolder(home + "missing", home + "missing"));
}
