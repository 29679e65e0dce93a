// Reading the head of a file: a shorter file is padded with zeros, a file that cannot be read is
// refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/ScratchFolder.h"
#include "platform/Files.h"

// A file shorter than the block fills its start and leaves the rest zero; a folder, a missing file
// and a regular file whose read fails (the process's own memory, unmapped at address 0) are
// refused with the block left zero, never taken for a file of zeros.
TEST(FileHead, ShortFilesArePaddedAndUnreadableFilesRefused)
{
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    std::string shortFile = folder.Write("short.bin", {1, 2, 3});
    std::string longFile = folder.Write("long.bin", {9, 8, 7, 6, 5, 4, 3});
    struct Case {
        std::string path;
        bool read;
        std::vector<uint8_t> head;
    } cases[] = {
        {shortFile, true, {1, 2, 3, 0, 0}},
        {longFile, true, {9, 8, 7, 6, 5}},
        {folder.Write("empty.bin", {}), true, {0, 0, 0, 0, 0}},
        {folder.path, false, {0, 0, 0, 0, 0}},
        {folder.path + "missing.bin", false, {0, 0, 0, 0, 0}},
        {"/proc/self/mem", false, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> head(5, 0xAB);
        EXPECT_EQ(ReadFileHead(c.path, head.data(), head.size()), c.read);
        EXPECT_EQ(head, c.head);
    }
}
