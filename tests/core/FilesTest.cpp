// Reading files: only regular files, never more than the caller allows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../support/ScratchFolder.h"
#include "platform/Files.h"

// A named pipe is refused at once instead of blocking the reader, by both whole and head reads.
TEST(Files, PipeIsRefusedWithoutBlocking)
{
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    std::string path = folder.path + "pipe.bmp";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::vector<uint8_t> bytes;
    uint8_t head[16];
    EXPECT_FALSE(ReadWholeFile(path, bytes, SIZE_MAX));
    EXPECT_FALSE(ReadFileHead(path, head, sizeof(head)));
    EXPECT_FALSE(FileExists(path));
}

// A file larger than the caller's maximum is refused before any memory is taken for it, even one
// of a terabyte; one exactly at the maximum is read whole.
TEST(Files, FileLargerThanTheMaximumIsRefused)
{
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    std::string huge = folder.path + "huge.kld";
    int file = open(huge.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(ftruncate(file, off_t{1} << 40), 0);
    close(file);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(ReadWholeFile(huge, bytes, 0x7FFFFFFF));
    EXPECT_TRUE(bytes.empty());

    std::string small = folder.path + "small.bin";
    const uint8_t content[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(WriteFileReplacing(small, content, sizeof(content)));
    EXPECT_FALSE(ReadWholeFile(small, bytes, 4));
    ASSERT_TRUE(ReadWholeFile(small, bytes, 5));
    EXPECT_EQ(bytes, std::vector<uint8_t>(content, content + 5));
}

// The program's folder is the one holding the test program, ending in '/', until a test points it
// elsewhere, and again after the test lets it go.
TEST(Files, ProgramDirectoryCanBePointedElsewhere)
{
    const std::string real = ProgramDirectory();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.back(), '/');
    EXPECT_TRUE(FileExists(real + "test_core"));
    FixProgramDirectory("/elsewhere/");
    EXPECT_EQ(ProgramDirectory(), "/elsewhere/");
    ReleaseProgramDirectory();
    EXPECT_EQ(ProgramDirectory(), real);
}
