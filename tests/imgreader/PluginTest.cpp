// Tests of imgreader's interface: information texts, IsSupported by content, memory and file
// input, GetPictureInfo against GetPicture, and the blocks it hands over.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/ScratchFolder.h"
#include "Fixtures.h"

using namespace imgtest;

namespace {

uint32_t FieldAt(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

}  // namespace

// The texts give the interface version, the name and pairs of file patterns and kind names; a
// copy is cut to the buffer, and indices outside the list copy nothing.
TEST(ImgreaderPluginTest, InformationTexts)
{
    CImgreader plugin;
    ASSERT_NE(plugin.module, nullptr);
    char text[64] = {};
    EXPECT_EQ(plugin.getPluginInfo(0, text, sizeof(text)), 5);
    EXPECT_STREQ(text, "00IN");
    ASSERT_GT(plugin.getPluginInfo(2, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "*.png");
    ASSERT_GT(plugin.getPluginInfo(4, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "*.jpg;*.jpeg;*.jpe;*.jfif");
    ASSERT_GT(plugin.getPluginInfo(5, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "JPEG");
    char cut[3] = {'x', 'x', 'x'};
    EXPECT_EQ(plugin.getPluginInfo(0, cut, sizeof(cut)), 3);
    EXPECT_EQ(std::string(cut, 3), "00I");
    EXPECT_EQ(plugin.getPluginInfo(14, text, sizeof(text)), 0);
    EXPECT_EQ(plugin.getPluginInfo(-1, text, sizeof(text)), 0);
    EXPECT_EQ(plugin.getPreview("x", 1, 1, nullptr, nullptr, nullptr, 0), SPI_NOT_IMPLEMENTED);
}

// The first bytes decide, never the name: every format under any name is accepted, anything else
// under a picture's name is not; a file descriptor is read without moving it.
TEST(ImgreaderPluginTest, IsSupportedDecidesByContent)
{
    CImgreader plugin;
    QImage picture = Pattern(8, 6);
    std::vector<uint8_t> bmpText = {'B', 'M', 'W', ' ', 'r', 'e', 'p', 'o', 'r', 't', ' ', 'o',
                                    'f', ' ', 't', 'h', 'e', ' ', 'y', 'e', 'a', 'r'};
    std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E'};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t supported;
    } cases[] = {
        {"logo.dat", Encode(picture, "png"), 1},
        {"photo.bmp", Encode(picture, "jpeg"), 1},
        {"picture", Encode(picture, "webp"), 1},
        {"x.txt", Encode(picture, "tiff"), 1},
        {"x.tif", {'M', 'M', 0, 42, 0, 0, 0, 8}, 1},
        {"x.gif", {'G', 'I', 'F', '8', '7', 'a'}, 1},
        {"x.dat", Encode(picture, "bmp"), 1},
        {"x.png", {'h', 'e', 'l', 'l', 'o'}, 0},
        {"x.bmp", bmpText, 0},
        {"x.webp", wave, 0},
        {"x.jpg", {0xFF, 0xD8}, 0},
        {"x.png", {}, 0},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plugin.Supports(c.name, c.bytes), c.supported);
        int file = open(folder.Write("head", c.bytes).c_str(), O_RDONLY);
        ASSERT_GE(file, 0);
        ASSERT_EQ(lseek(file, 3, SEEK_SET), 3);
        EXPECT_EQ(plugin.isSupported(c.name, file), c.supported);
        EXPECT_EQ(lseek(file, 0, SEEK_CUR), 3);
        close(file);
    }
    EXPECT_EQ(plugin.isSupported("x.png", -1), 0);
}

// A picture from memory, from a file and from an offset inside a larger file comes back the same:
// a 40-byte header of a 24-bit picture and its rows, bottom line first.
TEST(ImgreaderPluginTest, MemoryAndFileInputAgree)
{
    CImgreader plugin;
    QImage picture = Pattern(33, 7);
    std::vector<uint8_t> png = Encode(picture, "png");
    ScratchFolder folder;
    std::string plain = folder.Write("plain.png", png);
    std::vector<uint8_t> embedded(100 + png.size(), 0xAB);
    std::copy(png.begin(), png.end(), embedded.begin() + 100);
    std::string inside = folder.Write("inside.dat", embedded);

    Decoded memory = plugin.DecodeMemory(png);
    ASSERT_EQ(memory.result, SPI_SUCCESS);
    ASSERT_EQ(memory.width, 33);
    ASSERT_EQ(memory.height, 7);
    EXPECT_EQ(FieldAt(memory.info, 0), 40u);
    EXPECT_EQ(memory.info[12], 1);   // planes
    EXPECT_EQ(memory.info[14], 24);  // bits per pixel
    EXPECT_EQ(FieldAt(memory.info, 16), 0u);
    EXPECT_EQ(FieldAt(memory.info, 20), 100u * 7);  // rows of 99 bytes padded to 100
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 33; ++x)
            ASSERT_EQ(memory.Pixel(x, y), picture.pixel(x, y) & 0xFFFFFF) << x << "," << y;

    for (const Decoded& other : {plugin.DecodeFile(plain, 0), plugin.DecodeFile(inside, 100)}) {
        EXPECT_EQ(other.result, SPI_SUCCESS);
        EXPECT_EQ(other.info, memory.info);
        EXPECT_EQ(other.pixels, memory.pixels);
    }
}

// Files that cannot be read give the file read error; the handles stay null on every failure.
TEST(ImgreaderPluginTest, UnreadableFilesAndBadArguments)
{
    CImgreader plugin;
    ScratchFolder folder;
    std::string png = folder.Write("a.png", Encode(Pattern(4, 4), "png"));
    std::string pipe = folder.path + "pipe.png";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(plugin.DecodeFile(folder.path + "missing.png", 0).result, SPI_FILE_READ_ERROR);
    EXPECT_EQ(plugin.DecodeFile(folder.path, 0).result, SPI_FILE_READ_ERROR);
    EXPECT_EQ(plugin.DecodeFile(pipe, 0).result, SPI_FILE_READ_ERROR);
    EXPECT_EQ(plugin.DecodeFile(png, -1).result, SPI_FILE_READ_ERROR);
    EXPECT_NE(plugin.DecodeFile(png, 1).result, SPI_SUCCESS);
    EXPECT_NE(plugin.DecodeFile(png, 1 << 30).result, SPI_SUCCESS);

    HLOCAL info = reinterpret_cast<HLOCAL>(1);
    HLOCAL bits = reinterpret_cast<HLOCAL>(1);
    char text[] = "not a picture";
    EXPECT_EQ(plugin.getPicture(text, sizeof(text), 1, &info, &bits, nullptr, 0), SPI_UNKNOWN_FORMAT);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(plugin.getPicture(text, -1, 1, &info, &bits, nullptr, 0), SPI_DATA_BROKEN);
    EXPECT_EQ(plugin.getPicture(nullptr, 1, 1, &info, &bits, nullptr, 0), SPI_INTERNAL_ERROR);
    EXPECT_EQ(plugin.getPicture(text, 1, 1, nullptr, &bits, nullptr, 0), SPI_INTERNAL_ERROR);
    EXPECT_EQ(plugin.getPictureInfo(text, sizeof(text), 1, nullptr), SPI_INTERNAL_ERROR);
}

// GetPictureInfo tells the size GetPicture hands out, turned by the EXIF orientation and capped at
// the largest puzzle, from memory (the length as its second argument) and from a file.
TEST(ImgreaderPluginTest, PictureInfoDescribesWhatGetPictureReturns)
{
    CImgreader plugin;
    ScratchFolder folder;
    QImage wide(1700, 1300, QImage::Format_RGB32);
    wide.fill(qRgb(40, 90, 160));
    QImage upright(1300, 1700, QImage::Format_RGB32);
    upright.fill(qRgb(160, 90, 40));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t width;
        int32_t height;
    } cases[] = {
        {"small", Encode(Pattern(40, 30), "png"), 40, 30},
        {"turned", WithExifOrientation(Encode(Pattern(48, 32), "jpeg"), 6), 32, 48},
        {"wide", Encode(wide, "jpeg"), 1600, 1224},      // covering 1600 x 1200
        {"upright", Encode(upright, "png"), 1224, 1600},  // covering 1200 x 1600
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded decoded = plugin.DecodeMemory(c.bytes);
        ASSERT_EQ(decoded.result, SPI_SUCCESS);
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
        std::vector<uint8_t> exact(c.bytes);
        PictureInfo info;
        std::memset(&info, 0xCD, sizeof(info));
        ASSERT_EQ(plugin.getPictureInfo(reinterpret_cast<const char*>(exact.data()), static_cast<int32_t>(exact.size()),
                                        1, &info),
                  SPI_SUCCESS);
        // Fields of the packed record are copied out before they are compared.
        int32_t width = info.width;
        int32_t height = info.height;
        int16_t depth = info.colourDepth;
        int32_t left = info.left;
        uint32_t textHandle = info.textHandle;
        EXPECT_EQ(width, decoded.width);
        EXPECT_EQ(height, decoded.height);
        EXPECT_EQ(depth, 24);
        EXPECT_EQ(left, 0);
        EXPECT_EQ(textHandle, 0u);
        PictureInfo fromFile;
        ASSERT_EQ(plugin.getPictureInfo(folder.Write("f", c.bytes).c_str(), 0, 0, &fromFile), SPI_SUCCESS);
        EXPECT_EQ(std::memcmp(&fromFile, &info, sizeof(info)), 0);
    }
}
