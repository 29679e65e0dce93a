// Tests of CDibImage: loading through the plug-ins, taking over plug-in results, expansion to
// 24 bits, the cipher branch, resampling and centring.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/BmpWriter.h"
#include "../support/ScratchFolder.h"
#include "image/DibImage.h"
#include "image/Kld.h"

namespace {

// Pixel (x, y) of the working buffer as 0xRRGGBB; checks that the section holds the same pixel.
uint32_t PixelAt(const CDibImage& image, int32_t x, int32_t y)
{
    const uint8_t* top = image.bits.get() + y * image.bitmap.bmWidthBytes + 3 * x;
    const uint8_t* bottom = image.bitmap.bmBits + (image.bitmap.bmHeight - 1 - y) * image.bitmap.bmWidthBytes + 3 * x;
    EXPECT_EQ(std::memcmp(top, bottom, 3), 0) << "section and buffer differ at " << x << "," << y;
    return static_cast<uint32_t>(top[2]) << 16 | static_cast<uint32_t>(top[1]) << 8 | top[0];
}

void PutInt32(uint8_t* bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// The two blocks a plug-in would hand over for a 24-bit picture of the given pixels (0xRRGGBB).
struct PluginResult {
    HLOCAL info;
    HLOCAL bits;
};

PluginResult MakeResult(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& pixel)
{
    size_t stride = BmpStride(width, 24);
    PluginResult result{LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 1068),
                        LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, stride * height)};
    auto* info = static_cast<uint8_t*>(LocalLock(result.info));
    PutInt32(info, 40);
    PutInt32(info + 4, width);
    PutInt32(info + 8, height);
    info[12] = 1;
    info[14] = 24;
    auto* rows = static_cast<uint8_t*>(LocalLock(result.bits));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t value = pixel(x, y);
            uint8_t* target = rows + (height - 1 - y) * stride + 3 * x;
            for (int c = 0; c < 3; ++c)
                target[c] = static_cast<uint8_t>(value >> (8 * c));
        }
    }
    LocalUnlock(result.info);
    LocalUnlock(result.bits);
    return result;
}

// Puts a picture into the image as a plug-in result would.
void Fill(CDibImage& image, int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& pixel)
{
    PluginResult result = MakeResult(width, height, pixel);
    ASSERT_NE(image.TakeOver(result.info, result.bits), nullptr);
}

void ExpectEmpty(const CDibImage& image)
{
    EXPECT_EQ(image.section, nullptr);
    EXPECT_EQ(image.bits, nullptr);
    EXPECT_FALSE(image.fromCipher);
    EXPECT_EQ(image.bitmap.bmWidth, 0);
    EXPECT_EQ(image.imageSize, 0);
}

// A cipher file wrapping the bytes under a stored file name.
std::vector<uint8_t> MakeKld(const std::string& sourceName, std::vector<uint8_t> payload)
{
    std::vector<uint8_t> file(kKldHeaderSize, 0);
    std::memcpy(file.data(), "KLDF", 4);
    PutInt32(file.data() + 4, kKldVersion);
    PutInt32(file.data() + 8, 4);
    PutInt32(file.data() + 12, 3);
    std::memcpy(file.data() + 16, sourceName.data(), sourceName.size());
    uint32_t state = KLD_SEED;
    KldScramble(payload.data(), payload.size(), state);
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

BmpPicture SmallPicture()
{
    BmpPicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>(0x102030 * (x + 1) + y); };
    return picture;
}

uint32_t Widen555(uint32_t value)
{
    uint32_t result = 0;
    for (int c = 0; c < 3; ++c) {
        uint32_t channel = value >> (5 * c) & 31;
        result |= (channel << 3 | channel >> 2) << (8 * c);
    }
    return result;
}

}  // namespace

// Every depth the plug-in passes on loads as 24-bit pixels, top down in the buffer, bottom up in
// the section; paletted pictures, 1 bit included, follow their colour table.
TEST(DibImageTest, LoadsEveryDepth)
{
    auto paletted = [](int32_t width, int32_t height, uint16_t bitCount, bool coloursUsed) {
        BmpPicture picture;
        picture.width = width;
        picture.height = height;
        picture.bitCount = bitCount;
        picture.coloursUsed = coloursUsed;
        uint32_t colours = 1u << bitCount;
        for (uint32_t i = 0; i < colours; ++i)
            picture.palette.push_back((0xF00000 + i * 0x0F0301u) & 0xFFFFFF);
        picture.pixel = [colours](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 5 + y * 3) % colours; };
        return picture;
    };
    auto trueColour = [](int32_t width, int32_t height, uint16_t bitCount) {
        BmpPicture picture;
        picture.width = width;
        picture.height = height;
        picture.bitCount = bitCount;
        picture.pixel = [bitCount](int32_t x, int32_t y) {
            uint32_t value = static_cast<uint32_t>(x * 0x0A0B0C + y * 0x332211);
            return bitCount == 16 ? value & 0x7FFF : value & 0xFFFFFF;
        };
        return picture;
    };
    BmpPicture longHeader = paletted(6, 3, 8, true);
    longHeader.headerSize = 124;
    BmpPicture redBlue = paletted(9, 2, 1, true);
    redBlue.palette = {0xFF0000, 0x0000FF};

    std::vector<BmpPicture> cases = {
        paletted(33, 3, 1, true), redBlue, paletted(5, 4, 4, false), paletted(7, 2, 4, true),
        paletted(3, 5, 8, false), paletted(13, 3, 8, true), longHeader, trueColour(33, 3, 24),
        trueColour(1, 1, 24), trueColour(5, 3, 16), trueColour(7, 2, 32),
    };
    ScratchFolder folder;
    for (const BmpPicture& picture : cases) {
        SCOPED_TRACE(testing::Message() << picture.width << "x" << picture.height << "x" << picture.bitCount);
        CDibImage image;
        std::string path = folder.Write("picture.bmp", WriteBmp(picture));
        ASSERT_NE(image.Load(path.c_str()), nullptr);
        EXPECT_FALSE(image.fromCipher);
        EXPECT_EQ(image.bitmap.bmWidth, picture.width);
        EXPECT_EQ(image.bitmap.bmHeight, picture.height);
        EXPECT_EQ(image.bitmap.bmBitsPixel, 24);
        EXPECT_EQ(static_cast<size_t>(image.bitmap.bmWidthBytes), BmpStride(picture.width, 24));
        EXPECT_EQ(image.imageSize, image.bitmap.bmWidthBytes * picture.height);
        EXPECT_EQ(image.info[14], 24);
        EXPECT_EQ(std::memcmp(image.info + 20, &image.imageSize, 4), 0);
        for (int32_t y = 0; y < picture.height; ++y) {
            for (int32_t x = 0; x < picture.width; ++x) {
                uint32_t value = picture.pixel(x, y);
                uint32_t expected = picture.bitCount <= 8 ? picture.palette[value]
                                    : picture.bitCount == 16 ? Widen555(value)
                                                             : value;
                ASSERT_EQ(PixelAt(image, x, y), expected) << x << "," << y;
            }
        }
    }
}

// Colour indexes past the table (biClrUsed, or 2^bits) take the table's last entry.
TEST(DibImageTest, IndexesPastTheTableAreClamped)
{
    BmpPicture picture;
    picture.width = 6;
    picture.height = 1;
    picture.bitCount = 8;
    picture.palette = {0x112233, 0x445566};
    picture.pixel = [](int32_t x, int32_t) { return static_cast<uint32_t>(x * 50); };
    ScratchFolder folder;
    CDibImage image;
    ASSERT_NE(image.Load(folder.Write("index.bmp", WriteBmp(picture)).c_str()), nullptr);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x112233u);
    for (int32_t x = 1; x < 6; ++x)
        EXPECT_EQ(PixelAt(image, x, 0), 0x445566u) << x;
}

// Results that do not describe their own rows, or describe a picture beyond the plug-ins' limits,
// are refused, leave the object empty and are freed.
TEST(DibImageTest, TakeOverRefusesUnusableResults)
{
    struct Case {
        const char* what;
        size_t infoSize;
        int32_t width;
        int32_t height;
        uint16_t bitCount;
        int32_t compression;
        size_t rowBytes;
    } cases[] = {
        {"good", 1068, 5, 2, 8, 0, 16},
        {"good, larger rows block", 40, 5, 2, 24, 0, 100},
        {"short info block", 39, 5, 2, 8, 0, 16},
        {"zero width", 1068, 0, 2, 8, 0, 16},
        {"negative width", 1068, -5, 2, 8, 0, 16},
        {"top-down rows", 1068, 5, -2, 8, 0, 16},
        {"bit count 2", 1068, 5, 2, 2, 0, 16},
        {"bit count 0", 1068, 5, 2, 0, 0, 16},
        {"compressed", 1068, 5, 2, 8, 1, 16},
        {"rows block one byte short", 1068, 5, 2, 8, 0, 15},
        {"24-bit size past 32 bits", 1068, 0x7FFFFFFF, 1, 1, 0, 16},
        {"rows block missing", 1068, 5, 2, 8, 0, 0},
        // Beyond the plug-ins' limits: a faulty plug-in's result must not make the host take gigabytes.
        {"wider than 16,384 pixels", 1068, 16385, 1, 1, 0, 2052},
        {"taller than 16,384 pixels", 1068, 1, 16385, 1, 0, 4 * 16385},
        {"over 64 megapixels", 1068, 16384, 4097, 1, 0, 2048 * 4097},
    };
    for (const Case& c : cases) {
        HLOCAL info = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, c.infoSize);
        HLOCAL bits = c.rowBytes ? LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, c.rowBytes) : nullptr;
        auto* header = static_cast<uint8_t*>(LocalLock(info));
        if (c.infoSize >= 20) {
            PutInt32(header, 40);
            PutInt32(header + 4, c.width);
            PutInt32(header + 8, c.height);
            header[14] = static_cast<uint8_t>(c.bitCount);
            PutInt32(header + 16, c.compression);
        }
        LocalUnlock(info);
        CDibImage image;
        Fill(image, 2, 2, [](int32_t, int32_t) { return 0x808080u; });
        image.fromCipher = true;
        bool good = std::strncmp(c.what, "good", 4) == 0;
        EXPECT_EQ(image.TakeOver(info, bits) != nullptr, good) << c.what;
        if (good) {
            EXPECT_EQ(image.bitmap.bmWidth, c.width);
            EXPECT_EQ(PixelAt(image, 4, 1), 0u);
        } else {
            ExpectEmpty(image);
        }
    }
}

// Scale to the current size returns the same section and leaves every pixel as it was.
TEST(DibImageTest, ScaleToTheSameSizeChangesNothing)
{
    CDibImage image;
    Fill(image, 4, 3, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 0x40 + y * 0x4000); });
    CDibSection* section = image.section.get();
    const uint8_t* bits = image.bits.get();
    std::vector<uint8_t> before(bits, bits + image.imageSize);
    EXPECT_EQ(image.Scale(4, 3), section);
    EXPECT_EQ(image.bits.get(), bits);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), image.bits.get()));
}

// Scale samples the last column at w - 1.0001, so a white edge next to black becomes 254, and the
// first pixel is copied exactly.
TEST(DibImageTest, ScaleThreeToTwo)
{
    CDibImage image;
    Fill(image, 3, 3, [](int32_t x, int32_t) { return x == 0 ? 0x123456u : x == 1 ? 0u : 0xFFFFFFu; });
    ASSERT_NE(image.Scale(2, 2), nullptr);
    EXPECT_EQ(image.bitmap.bmWidth, 2);
    EXPECT_EQ(image.bitmap.bmHeight, 2);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x123456u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0xFEFEFEu);
    EXPECT_EQ(PixelAt(image, 1, 1), 0xFEFEFEu);
}

// Sizes of one pixel neither divide by zero nor read past the last pixel: a one-pixel target takes
// the first column or row, a one-pixel source is stretched; sizes below one are refused unchanged.
TEST(DibImageTest, ScaleWithSizesOfOne)
{
    auto ramp = [](int32_t x, int32_t y) { return static_cast<uint32_t>(100 * (x + y)) * 0x010101u; };
    struct Case {
        int32_t width, height, targetWidth, targetHeight;
        std::vector<uint32_t> expected;  // grey levels, row by row
    } cases[] = {
        {1, 1, 4, 3, std::vector<uint32_t>(12, 0)},
        {3, 1, 5, 1, {0, 50, 100, 150, 199}},
        {1, 3, 1, 5, {0, 50, 100, 150, 199}},
        {3, 3, 1, 1, {0}},
        {3, 2, 1, 3, {0, 50, 99}},
        {2, 2, 3, 1, {0, 50, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " to " << c.targetWidth << "x" << c.targetHeight);
        CDibImage image;
        Fill(image, c.width, c.height, ramp);
        ASSERT_NE(image.Scale(c.targetWidth, c.targetHeight), nullptr);
        for (int32_t y = 0; y < c.targetHeight; ++y) {
            for (int32_t x = 0; x < c.targetWidth; ++x)
                EXPECT_EQ(PixelAt(image, x, y), c.expected[y * c.targetWidth + x] * 0x010101u) << x << "," << y;
        }
    }

    CDibImage image;
    Fill(image, 3, 3, ramp);
    CDibSection* section = image.section.get();
    for (auto [width, height] : {std::pair{0, 3}, {3, 0}, {-4, 2}, {0x7FFFFFFF, 0x7FFFFFFF}}) {
        EXPECT_EQ(image.Scale(width, height), nullptr);
        EXPECT_EQ(image.CenterOnCanvas(width, height, 0), nullptr);
        EXPECT_EQ(image.section.get(), section);
        EXPECT_EQ(image.bitmap.bmWidth, 3);
    }
}

// CenterOnCanvas puts the picture's centre on the canvas's, filling around it with the colour in
// COLORREF order; -1 fills with white.
TEST(DibImageTest, CenterOnCanvas)
{
    auto source = [](int32_t x, int32_t y) { return static_cast<uint32_t>(0x010000 * (x + 1) + 0x10 * y + 1); };
    CDibImage wide;
    Fill(wide, 5, 3, source);
    ASSERT_NE(wide.CenterOnCanvas(8, 3, 0x00332211), nullptr);
    ASSERT_EQ(wide.bitmap.bmWidth, 8);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            uint32_t expected = x >= 2 && x < 7 ? source(x - 2, y) : 0x112233u;
            EXPECT_EQ(PixelAt(wide, x, y), expected) << x << "," << y;
        }
    }

    CDibImage square;
    Fill(square, 5, 5, source);
    ASSERT_NE(square.CenterOnCanvas(2, 2, 0), nullptr);
    EXPECT_EQ(PixelAt(square, 0, 0), source(1, 1));
    EXPECT_EQ(PixelAt(square, 1, 0), source(2, 1));
    EXPECT_EQ(PixelAt(square, 0, 1), source(1, 2));
    EXPECT_EQ(PixelAt(square, 1, 1), source(2, 2));

    CDibImage window;
    Fill(window, 1, 1, source);
    ASSERT_NE(window.CenterOnCanvas(3, 1, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(PixelAt(window, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(window, 1, 0), source(0, 0));
}

// A failed load leaves the object empty, and Scale and CenterOnCanvas then do nothing.
TEST(DibImageTest, FailedLoadsLeaveTheObjectEmpty)
{
    ScratchFolder folder;
    std::vector<uint8_t> bmp = WriteBmp(SmallPicture());
    std::string noDot = folder.Write("picture", bmp);
    std::string truncated = folder.Write("cut.bmp", std::vector<uint8_t>(bmp.begin(), bmp.end() - 1));
    std::string text = folder.Write("text.bmp", {'h', 'e', 'l', 'l', 'o'});
    std::string empty = folder.Write("empty.bmp", {});
    std::string valid = folder.Write("valid.bmp", bmp);
    for (const std::string& path : {folder.path + "missing.bmp", noDot, truncated, text, empty}) {
        CDibImage image;
        ASSERT_NE(image.Load(valid.c_str()), nullptr);
        image.fromCipher = true;
        EXPECT_EQ(image.Load(path.c_str()), nullptr) << path;
        ExpectEmpty(image);
        EXPECT_EQ(image.Scale(10, 10), nullptr);
        EXPECT_EQ(image.CenterOnCanvas(10, 10, 0), nullptr);
        ExpectEmpty(image);
    }
    EXPECT_EQ(IsPictureFile(noDot.c_str()), 0);
    EXPECT_EQ(IsPictureFile(valid.c_str()), 1);
    EXPECT_EQ(IsPictureFile(text.c_str()), 0);
    EXPECT_EQ(IsPictureFile((folder.path + "missing.bmp").c_str()), 0);
}

// Pictures in memory are offered to the plug-ins under the name they are given, which needs a
// '.'; the BMP plug-in wants ".bmp" in it, the other decides by the bytes alone.
TEST(DibImageTest, LoadFromMemory)
{
    std::vector<uint8_t> bmp = WriteBmp(SmallPicture());
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bmp.size()]);
    std::memcpy(exact.get(), bmp.data(), bmp.size());
    int32_t length = static_cast<int32_t>(bmp.size());
    CDibImage image;
    ASSERT_NE(image.LoadFromMemory("inside.BMP", exact.get(), length), nullptr);
    EXPECT_EQ(PixelAt(image, 2, 1), 0x306091u);
    EXPECT_EQ(image.LoadFromMemory("inside", exact.get(), length), nullptr);
    ExpectEmpty(image);
    ASSERT_NE(image.LoadFromMemory("inside.jpg", exact.get(), length), nullptr);
    EXPECT_EQ(PixelAt(image, 2, 1), 0x306091u);
    EXPECT_EQ(image.LoadFromMemory("inside.bmp", exact.get(), length - 1), nullptr);
}

// Cipher files load by ".kld" anywhere in the lower-cased path and set fromCipher; a plain load or a
// failed one clears it; IsPictureFile lists ".kld" by the last extension only.
TEST(DibImageTest, CipherFilesAndFromCipher)
{
    ScratchFolder folder;
    std::vector<uint8_t> bmp = WriteBmp(SmallPicture());
    std::vector<uint8_t> kld = MakeKld("inside.bmp", bmp);
    std::string capitals = folder.Write("PHOTO.KLD", kld);
    std::string backup = folder.Write("photo.kld.bak", kld);
    std::string broken = folder.Write("broken.kld", MakeKld("inside.bmp", {'B', 'M', 0, 0}));
    std::string plain = folder.Write("plain.bmp", bmp);

    CDibImage image;
    for (const std::string& path : {capitals, backup}) {
        ASSERT_NE(image.Load(path.c_str()), nullptr) << path;
        EXPECT_TRUE(image.fromCipher);
        EXPECT_EQ(PixelAt(image, 2, 1), 0x306091u);
    }
    ASSERT_NE(image.Load(plain.c_str()), nullptr);
    EXPECT_FALSE(image.fromCipher);

    ASSERT_NE(image.Load(capitals.c_str()), nullptr);
    EXPECT_EQ(image.Load(broken.c_str()), nullptr);
    ExpectEmpty(image);

    EXPECT_EQ(IsPictureFile(capitals.c_str()), 1);
    EXPECT_EQ(IsPictureFile((folder.path + "never-written.kld").c_str()), 1);
    EXPECT_EQ(IsPictureFile(backup.c_str()), 0);
}

// A faulty plug-in that hands back one block as both results still gives the picture read from that
// block, and the host frees the block once (the sanitizer build catches a double free). The rows
// are the header's own bytes: the bottom line indexes 40, 0, 0, 0, 5 and the top line 2, 0, 0, 0, 0.
TEST(DibImageTest, OneBlockGivenAsBothResultsIsFreedOnce)
{
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 1068);
    auto* header = static_cast<uint8_t*>(LocalLock(block));
    PutInt32(header, 40);
    PutInt32(header + 4, 5);
    PutInt32(header + 8, 2);
    header[14] = 8;
    uint8_t* table = header + 40;  // 0xRRGGBB per entry, low byte first
    PutInt32(table + 4 * 40, 0x030201);
    PutInt32(table + 4 * 5, 0x302010);
    PutInt32(table + 4 * 2, 0x0C0B0A);
    LocalUnlock(block);
    CDibImage image;
    ASSERT_NE(image.TakeOver(block, block), nullptr);
    ASSERT_EQ(image.bitmap.bmWidth, 5);
    ASSERT_EQ(image.bitmap.bmHeight, 2);
    EXPECT_EQ(PixelAt(image, 0, 1), 0x030201u);
    EXPECT_EQ(PixelAt(image, 1, 1), 0u);
    EXPECT_EQ(PixelAt(image, 4, 1), 0x302010u);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x0C0B0Au);
    EXPECT_EQ(PixelAt(image, 4, 0), 0u);
}
