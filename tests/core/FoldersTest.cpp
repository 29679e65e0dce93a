// Folders: entries with their kind, names kept as bytes, and the current directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "../support/ScratchFolder.h"
#include "platform/Folders.h"

// Folders, links to folders, files and broken links are told apart; "." and ".." are listed; a
// name that is not UTF-8 comes back byte for byte.
TEST(Folders, EntriesAndTheirKinds)
{
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    ASSERT_EQ(mkdir((scratch.path + "sub").c_str(), 0700), 0);
    ASSERT_EQ(symlink("sub", (scratch.path + "link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (scratch.path + "broken").c_str()), 0);
    scratch.Write("file.bmp", {1, 2, 3});
    const std::string raw = "\xff\xfe.bmp";
    scratch.Write(raw, {});

    std::map<std::string, bool> kinds;
    for (const FolderEntry& entry : ReadFolder(scratch.path))
        kinds[entry.name] = entry.folder;
    const std::map<std::string, bool> expected = {{".", true},     {"..", true},         {"sub", true},
                                                  {"link", true},  {"broken", false},    {"file.bmp", false},
                                                  {raw, false}};
    EXPECT_EQ(kinds, expected);
    EXPECT_TRUE(ReadFolder(scratch.path + "missing").empty());
}

// A folder that cannot be entered leaves the current directory where it was; one that was removed
// under the program has no path.
TEST(Folders, CurrentDirectoryChangesOnlyWhenEntered)
{
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    std::string start = CurrentDirectory();
    ASSERT_FALSE(start.empty());
    ASSERT_TRUE(SetCurrentDirectory(scratch.path));
    std::string inside = CurrentDirectory();
    EXPECT_EQ(inside, std::filesystem::canonical(scratch.path).string());
    EXPECT_FALSE(SetCurrentDirectory(scratch.path + "missing"));
    EXPECT_FALSE(SetCurrentDirectory(scratch.Write("file", {})));
    EXPECT_EQ(CurrentDirectory(), inside);

    ASSERT_EQ(mkdir((scratch.path + "gone").c_str(), 0700), 0);
    ASSERT_TRUE(SetCurrentDirectory(scratch.path + "gone"));
    ASSERT_EQ(rmdir((scratch.path + "gone").c_str()), 0);
    EXPECT_EQ(CurrentDirectory(), "");
    ASSERT_TRUE(SetCurrentDirectory(start));
}
