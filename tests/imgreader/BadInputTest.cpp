// Truncated, corrupt and hostile files of every format: refused with the interface's codes,
// nothing read out of bounds (the sanitizer build checks), no huge allocation; and the size limits.
#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <string>
#include <thread>
#include <vector>

#include "../support/BmpWriter.h"
#include "../support/GifWriter.h"
#include "Fixtures.h"

using namespace imgtest;

namespace {

struct Fixture {
    std::string name;
    std::vector<uint8_t> bytes;
};

BmpPicture PalettedPicture(int32_t width, int32_t height)
{
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.bitCount = 8;
    picture.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    picture.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x / 3 + y) % 4); };
    return picture;
}

// 16-bit pixels with 5-6-5 bit fields.
std::vector<uint8_t> Bmp565(int32_t width, int32_t height)
{
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.bitCount = 16;
    picture.palette = {0xF800, 0x07E0, 0x001F};  // the masks, where a table would stand
    picture.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 2113 + y * 977) & 0xFFFF; };
    std::vector<uint8_t> bytes = WriteBmp(picture);
    PutUint32(bytes, 30, 3);
    return bytes;
}

std::vector<uint8_t> AnimatedGif()
{
    GifPicture gif;
    gif.screenWidth = 20;
    gif.screenHeight = 12;
    gif.palette = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00};
    GifFrame frame;
    frame.width = 20;
    frame.height = 12;
    for (int i = 0; i < 240; ++i)
        frame.indices.push_back(static_cast<uint8_t>(i % 4));
    GifFrame second = frame;
    second.indices.assign(240, 2);
    gif.frames = {frame, second};
    return WriteGif(gif);
}

std::vector<Fixture> EveryFormat()
{
    QImage picture = Pattern(40, 30);
    QImage transparent = picture.convertToFormat(QImage::Format_ARGB32);
    transparent.setPixel(3, 3, qRgba(10, 20, 30, 40));
    QImage deep = picture.convertToFormat(QImage::Format_RGBA64);
    return {
        {"png", Encode(transparent, "png")},
        {"16-bit png", Encode(deep, "png")},
        {"jpeg", Encode(picture, "jpeg")},
        {"progressive jpeg", WithExifOrientation(Encode(picture, "jpeg", 90, true), 6)},
        {"gif", AnimatedGif()},
        {"lossless webp", Encode(transparent, "webp", 100)},
        {"webp", Encode(picture, "webp", 80)},
        {"tiff", Encode(transparent, "tiff")},
        {"bmp", Encode(picture, "bmp")},
        {"run-length bmp", WriteRle8Bmp(PalettedPicture(40, 30))},
        {"bit-field bmp", Bmp565(40, 30)},
    };
}

bool IsRefusal(int32_t result)
{
    return result == SPI_UNKNOWN_FORMAT || result == SPI_DATA_BROKEN || result == SPI_OUT_OF_MEMORY;
}

}  // namespace

// Every fixture decodes whole, and cut at any of several lengths is refused: Qt would decode a cut
// JPEG, GIF or BMP with the missing part left as stale memory.
TEST(ImgreaderBadInputTest, TruncatedFilesAreRefused)
{
    CImgreader plugin;
    for (const Fixture& fixture : EveryFormat()) {
        SCOPED_TRACE(fixture.name);
        size_t size = fixture.bytes.size();
        ASSERT_GT(size, 40u);
        ASSERT_EQ(plugin.DecodeMemory(fixture.bytes).result, SPI_SUCCESS);
        for (size_t length : {size_t{1}, size_t{9}, size_t{30}, size / 4, size / 2, size * 3 / 4, size - 2, size - 1}) {
            std::vector<uint8_t> cut(fixture.bytes.begin(), fixture.bytes.begin() + static_cast<ptrdiff_t>(length));
            int32_t result = plugin.DecodeMemory(cut).result;
            EXPECT_TRUE(IsRefusal(result)) << "cut at " << length << " of " << size << ": " << result;
        }
    }
}

// JPEGs damaged inside while whole in their structure are refused: cut short and ended with the end
// marker, or with a frame larger than their data. Qt would decode them with grey where data is
// missing; the JPEG library says so in a warning. Decodes on four threads at once keep their
// warnings apart: a damaged picture on one thread never refuses a whole one on another.
TEST(ImgreaderBadInputTest, DamagedJpegsAreRefused)
{
    CImgreader plugin;
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        int32_t result;
    };
    std::vector<Case> cases;
    for (bool progressive : {false, true}) {
        std::vector<uint8_t> whole = Encode(Pattern(64, 48), "jpeg", 90, progressive);
        std::string kind = progressive ? "progressive, " : "baseline, ";
        cases.push_back({kind + "whole", whole, SPI_SUCCESS});
        cases.push_back({kind + "cut and ended", CutWithEnd(whole), SPI_DATA_BROKEN});
        cases.push_back({kind + "frame of 64 x 96", WithFrameSize(whole, 64, 96), SPI_DATA_BROKEN});
    }
    // A second's decode (a progressive one would take 200 MB as well): not repeated on the threads.
    std::vector<uint8_t> huge = WithFrameSize(Encode(Pattern(64, 48), "jpeg", 90), 8192, 8192);
    EXPECT_EQ(plugin.DecodeMemory(huge).result, SPI_DATA_BROKEN) << "frame of 8192 x 8192";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), 100u);
        EXPECT_EQ(plugin.DecodeMemory(c.bytes).result, c.result);
    }

    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 4; ++round)
                for (size_t i = 0; i < cases.size(); ++i) {
                    const Case& c = cases[(i + static_cast<size_t>(t)) % cases.size()];
                    if (plugin.DecodeMemory(c.bytes).result != c.result)
                        ++wrong[t];
                }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Logging rules that turn Qt's warnings off, as a player may set them, leave the JPEG reader's
// warnings caught: a damaged JPEG is still refused.
TEST(ImgreaderBadInputTest, DamagedJpegsAreRefusedWithWarningsTurnedOff)
{
    CImgreader plugin;
    std::vector<uint8_t> whole = Encode(Pattern(64, 48), "jpeg", 90);
    QLoggingCategory::setFilterRules("*.warning=false");
    int32_t cut = plugin.DecodeMemory(CutWithEnd(whole)).result;
    int32_t kept = plugin.DecodeMemory(whole).result;
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(cut, SPI_DATA_BROKEN);
    EXPECT_EQ(kept, SPI_SUCCESS);
}

// Bytes overwritten anywhere never crash the plug-in nor make it read or write out of bounds: the
// result is a refusal or a whole picture of the promised size.
TEST(ImgreaderBadInputTest, CorruptFilesAreHandled)
{
    CImgreader plugin;
    for (const Fixture& fixture : EveryFormat()) {
        SCOPED_TRACE(fixture.name);
        size_t size = fixture.bytes.size();
        for (size_t at = 2; at + 8 <= size; at += size / 9 + 1) {
            for (uint8_t pattern : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x5A}}) {
                std::vector<uint8_t> corrupt = fixture.bytes;
                for (size_t i = at; i < at + 8; ++i)
                    corrupt[i] = pattern == 0x5A ? static_cast<uint8_t>(corrupt[i] ^ pattern) : pattern;
                Decoded decoded = plugin.DecodeMemory(corrupt);
                if (decoded.result == SPI_SUCCESS)
                    EXPECT_EQ(decoded.pixels.size(), static_cast<size_t>(decoded.width) * decoded.height) << at;
                else
                    EXPECT_TRUE(IsRefusal(decoded.result)) << at << ": " << decoded.result;
            }
        }
    }
}

// Pictures over 16,384 pixels a side or 64 megapixels are refused from their header, before any
// decoding; pictures at the limits decode, scaled to cover the largest puzzle. The 64-megapixel ones
// need 256 MB in Qt, which its default allocation limit would refuse.
TEST(ImgreaderBadInputTest, SizeLimits)
{
    CImgreader plugin;
    struct Refused {
        uint32_t width;
        uint32_t height;
        int32_t result;
    } refused[] = {
        {16385, 1, SPI_OUT_OF_MEMORY}, {1, 16385, SPI_OUT_OF_MEMORY}, {8193, 8193, SPI_OUT_OF_MEMORY},
        {20000, 20000, SPI_OUT_OF_MEMORY},
        {0x7FFFFFFF, 0x7FFFFFFF, SPI_DATA_BROKEN},  // beyond what the PNG library reads at all
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(std::to_string(r.width) + " x " + std::to_string(r.height));
        std::vector<uint8_t> png = PngOfSize(r.width, r.height);
        EXPECT_EQ(plugin.DecodeMemory(png).result, r.result);
        PictureInfo info;
        EXPECT_EQ(plugin.getPictureInfo(reinterpret_cast<const char*>(png.data()), static_cast<int32_t>(png.size()), 1,
                                        &info),
                  r.result);
    }
    // A GIF's size is its screen's, whatever its first frame's.
    GifPicture gif;
    gif.palette = {0x336699, 0xFFFFFF};
    gif.frames = {GifFrame{0, 0, 1, 1, {1}, 0}};
    gif.screenWidth = 8193;
    gif.screenHeight = 8193;
    EXPECT_EQ(plugin.DecodeMemory(WriteGif(gif)).result, SPI_OUT_OF_MEMORY);
    gif.screenWidth = 8192;
    gif.screenHeight = 8192;
    Decoded screen = plugin.DecodeMemory(WriteGif(gif));
    ASSERT_EQ(screen.result, SPI_SUCCESS);
    EXPECT_EQ(screen.width, 1600);
    EXPECT_EQ(screen.height, 1600);
    EXPECT_EQ(screen.Pixel(800, 800), 0x336699u);

    struct Accepted {
        int width;
        int height;
        int32_t deliveredWidth;
        int32_t deliveredHeight;
    } accepted[] = {{16384, 1, 16384, 1}, {1, 16384, 1, 16384}, {16384, 4096, 4800, 1200}};
    for (const Accepted& a : accepted) {
        SCOPED_TRACE(std::to_string(a.width) + " x " + std::to_string(a.height));
        QImage picture(a.width, a.height, QImage::Format_Mono);
        picture.fill(1);
        picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        Decoded decoded = plugin.DecodeMemory(Encode(picture, "png"));
        ASSERT_EQ(decoded.result, SPI_SUCCESS);
        EXPECT_EQ(decoded.width, a.deliveredWidth);
        EXPECT_EQ(decoded.height, a.deliveredHeight);
        EXPECT_EQ(decoded.Pixel(0, 0), 0xFFFFFFu);
    }
}

// A GIF frame that reaches far beyond its small screen is cut to the screen: nothing of the
// frame's size is allocated.
TEST(ImgreaderBadInputTest, GifFrameBeyondItsScreen)
{
    CImgreader plugin;
    GifPicture gif;
    gif.screenWidth = 16;
    gif.screenHeight = 16;
    gif.frames = {GifFrame{0, 0, 20000, 20000, {1, 0, 1}, 0}};
    Decoded decoded = plugin.DecodeMemory(WriteGif(gif));
    ASSERT_EQ(decoded.result, SPI_SUCCESS);
    EXPECT_EQ(decoded.width, 16);
    EXPECT_EQ(decoded.height, 16);
    EXPECT_EQ(decoded.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(decoded.Pixel(1, 0), 0x000000u);
}

// Structures that are whole but hostile or outside what Qt decodes correctly are refused.
TEST(ImgreaderBadInputTest, HostileStructures)
{
    CImgreader plugin;
    // A JPEG of endless scans would take minutes: more than 100 are refused.
    std::vector<uint8_t> scans = {0xFF, 0xD8};
    for (int i = 0; i < 101; ++i)
        scans.insert(scans.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x12});
    scans.insert(scans.end(), {0xFF, 0xD9});
    EXPECT_EQ(plugin.DecodeMemory(scans).result, SPI_UNKNOWN_FORMAT);

    // Run-length BMPs whose codes leave pixels unwritten (Qt leaves them as stale memory), or
    // write past a row's end.
    BmpPicture paletted = PalettedPicture(6, 3);
    paletted.pixel = [](int32_t, int32_t) { return 1u; };
    std::vector<uint8_t> rle = WriteRle8Bmp(paletted);
    ASSERT_EQ(plugin.DecodeMemory(rle).result, SPI_SUCCESS);
    size_t rows = BmpRowOffset(paletted);
    ASSERT_EQ(rle[rows], 6);  // each row is one run of 6, then end of row
    struct Case {
        const char* name;
        std::vector<uint8_t> row;
    } cases[] = {
        {"jump", {0, 2, 1, 1}},
        {"short row", {5, 1, 0, 0}},
        {"run past the row", {7, 1, 0, 0}},
        {"early end", {0, 1}},
        {"literal past the row", {0, 8, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bad(rle.begin(), rle.begin() + static_cast<ptrdiff_t>(rows));
        bad.insert(bad.end(), c.row.begin(), c.row.end());
        bad.insert(bad.end(), rle.begin() + static_cast<ptrdiff_t>(rows), rle.end());
        EXPECT_EQ(plugin.DecodeMemory(bad).result, SPI_UNKNOWN_FORMAT);
    }

    // Bit fields wider than 8 bits, which Qt turns to black, masks with gaps and masks that overlap.
    const uint32_t masks[][3] = {
        {0xFFF000, 0x000F00, 0x0000FF}, {0xFF0000, 0x00F0F0, 0x00000F}, {0xFF0000, 0x01FE00, 0x0000FF}};
    for (const uint32_t* mask : masks) {
        BmpPicture fields;
        fields.width = 4;
        fields.height = 2;
        fields.bitCount = 32;
        fields.palette = {mask[0], mask[1], mask[2]};  // the masks, where a table would stand
        std::vector<uint8_t> bytes = WriteBmp(fields);
        PutUint32(bytes, 30, 3);
        EXPECT_EQ(plugin.DecodeMemory(bytes).result, SPI_UNKNOWN_FORMAT) << std::hex << mask[1];
    }

    // A PNG chunk that claims more bytes than the file holds.
    std::vector<uint8_t> png = Encode(Pattern(4, 4), "png");
    png[33] = 0x7F;  // the first chunk after IHDR: its length's top byte
    EXPECT_EQ(plugin.DecodeMemory(png).result, SPI_DATA_BROKEN);
}
