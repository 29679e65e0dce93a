// Reading files: only regular files, never more than the caller allows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace {

std::string ScratchPath(const char* name)
{
    return testing::TempDir() + "kaleidra_files_" + std::to_string(getpid()) + "_" + name;
}

}  // namespace

// A named pipe is refused at once instead of blocking the reader, by both whole and head reads.
TEST(Files, PipeIsRefusedWithoutBlocking)
{
    std::string path = ScratchPath("pipe.bmp");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::vector<uint8_t> bytes;
    uint8_t head[16];
    EXPECT_FALSE(ReadWholeFile(path, bytes, SIZE_MAX));
    EXPECT_FALSE(ReadFileHead(path, head, sizeof(head)));
    EXPECT_FALSE(FileExists(path));
    std::remove(path.c_str());
}

// A file larger than the caller's maximum is refused before any memory is taken for it, even one
// of a terabyte; one exactly at the maximum is read whole.
TEST(Files, FileLargerThanTheMaximumIsRefused)
{
    std::string huge = ScratchPath("huge.kld");
    int file = open(huge.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(ftruncate(file, off_t{1} << 40), 0);
    close(file);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(ReadWholeFile(huge, bytes, 0x7FFFFFFF));
    EXPECT_TRUE(bytes.empty());
    std::remove(huge.c_str());

    std::string small = ScratchPath("small.bin");
    const uint8_t content[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(WriteFileReplacing(small, content, sizeof(content)));
    EXPECT_FALSE(ReadWholeFile(small, bytes, 4));
    ASSERT_TRUE(ReadWholeFile(small, bytes, 5));
    EXPECT_EQ(bytes, std::vector<uint8_t>(content, content + 5));
    std::remove(small.c_str());
}
