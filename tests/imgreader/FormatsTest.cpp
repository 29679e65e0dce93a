// Each format decodes to the expected pixels: lossless ones exactly, JPEG within its loss; alpha
// composed onto white, 16-bit channels reduced, the EXIF orientation applied, a GIF's first frame.
#include <gtest/gtest.h>

#include <QRgba64>

#include <string>
#include <vector>

#include "../support/GifWriter.h"
#include "Fixtures.h"

using namespace imgtest;

namespace {

// Flat 8 x 8 blocks of distinct colours, which JPEG keeps close to their value.
QImage Blocks(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int bx = x / 8;
            int by = y / 8;
            image.setPixel(x, y, qRgb((bx * 70 + 30) & 0xFF, (by * 90 + 50) & 0xFF, ((bx + by) * 50 + 20) & 0xFF));
        }
    return image;
}

}  // namespace

// Opaque pictures of every format: lossless ones to the exact pixel, JPEG within a few levels at
// the middle of each block.
TEST(ImgreaderFormatsTest, OpaquePicturesOfEveryFormat)
{
    CImgreader plugin;
    QImage picture = Blocks(40, 24);
    struct Case {
        const char* format;
        int quality;
        bool progressive;
        int tolerance;
    } cases[] = {
        {"png", -1, false, 0}, {"webp", 100, false, 0}, {"tiff", -1, false, 0}, {"bmp", -1, false, 0},
        {"jpeg", 95, false, 6}, {"jpeg", 95, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.progressive ? " progressive" : ""));
        Decoded decoded = plugin.DecodeMemory(Encode(picture, c.format, c.quality, c.progressive));
        ASSERT_EQ(decoded.result, SPI_SUCCESS);
        ASSERT_EQ(decoded.width, 40);
        ASSERT_EQ(decoded.height, 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                bool middle = x % 8 >= 2 && x % 8 <= 5 && y % 8 >= 2 && y % 8 <= 5;
                if (c.tolerance == 0 || middle) {
                    ASSERT_LE(Distance(decoded.Pixel(x, y), picture.pixel(x, y) & 0xFFFFFF), c.tolerance)
                        << x << "," << y;
                }
            }
    }
}

// Transparent and half-transparent pixels come out composed onto white, from PNG, WebP and TIFF.
TEST(ImgreaderFormatsTest, AlphaIsComposedOntoWhite)
{
    CImgreader plugin;
    QImage picture(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, qRgba(x * 16, 255 - y * 16, (x * y) & 0xFF, (x * 17 + y * 3) & 0xFF));
    for (const char* format : {"png", "webp", "tiff"}) {
        SCOPED_TRACE(format);
        Decoded decoded = plugin.DecodeMemory(Encode(picture, format, 100));
        ASSERT_EQ(decoded.result, SPI_SUCCESS);
        ASSERT_EQ(decoded.width, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_LE(Distance(decoded.Pixel(x, y), OnWhite(picture.pixel(x, y))), 1) << x << "," << y;
    }
    // Fully transparent is white whatever its colour; fully opaque keeps its colour.
    Decoded decoded = plugin.DecodeMemory(Encode(picture, "png"));
    EXPECT_EQ(decoded.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(decoded.Pixel(15, 0), picture.pixel(15, 0) & 0xFFFFFF);
}

// A 16-bit PNG with 16-bit alpha: composed in 16 bits and reduced once, to the nearest 8-bit value.
TEST(ImgreaderFormatsTest, SixteenBitPng)
{
    CImgreader plugin;
    QImage picture(12, 10, QImage::Format_RGBA64);
    auto channel = [](int x, int y, int k) { return static_cast<uint16_t>((x * 5449 + y * 7919 + k * 12345) & 0xFFFF); };
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            uint16_t alpha = y < 5 ? 65535 : channel(x, y, 3);
            picture.setPixelColor(x, y, QColor::fromRgba64(channel(x, y, 0), channel(x, y, 1), channel(x, y, 2), alpha));
        }
    std::vector<uint8_t> png = Encode(picture, "png");
    ASSERT_EQ(png[24], 16);  // the IHDR's bit depth
    Decoded decoded = plugin.DecodeMemory(png);
    ASSERT_EQ(decoded.result, SPI_SUCCESS);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            QRgba64 colour = picture.pixelColor(x, y).rgba64();
            double alpha = colour.alpha() / 65535.0;
            auto expect = [alpha](uint16_t value) {
                return static_cast<uint32_t>((value * alpha + 65535 * (1 - alpha)) / 257 + 0.5);
            };
            uint32_t expected = expect(colour.red()) << 16 | expect(colour.green()) << 8 | expect(colour.blue());
            ASSERT_LE(Distance(decoded.Pixel(x, y), expected), 1) << x << "," << y;
        }
}

// A progressive JPEG with an EXIF orientation comes out turned upright: each stored quadrant is
// found where the orientation puts it.
TEST(ImgreaderFormatsTest, ProgressiveJpegTurnedByExif)
{
    CImgreader plugin;
    const int width = 64;
    const int height = 32;
    const QRgb quadrants[2][2] = {{qRgb(220, 30, 30), qRgb(30, 200, 40)}, {qRgb(30, 40, 210), qRgb(230, 220, 40)}};
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, quadrants[y * 2 / height][x * 2 / width]);
    std::vector<uint8_t> jpeg = Encode(picture, "jpeg", 95, true);
    bool progressive = false;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        progressive = progressive || (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC2);
    ASSERT_TRUE(progressive);

    // Where displayed pixel (x, y) of a w x h result was stored.
    struct Case {
        uint16_t orientation;
        bool turned;
        int (*storedX)(int x, int y, int w, int h);
        int (*storedY)(int x, int y, int w, int h);
    } cases[] = {
        {1, false, [](int x, int, int, int) { return x; }, [](int, int y, int, int) { return y; }},
        {3, false, [](int x, int, int w, int) { return w - 1 - x; }, [](int, int y, int, int h) { return h - 1 - y; }},
        {6, true, [](int, int y, int, int) { return y; }, [](int x, int, int w, int) { return w - 1 - x; }},
        {8, true, [](int, int y, int, int h) { return h - 1 - y; }, [](int x, int, int, int) { return x; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        Decoded decoded = plugin.DecodeMemory(WithExifOrientation(jpeg, c.orientation));
        ASSERT_EQ(decoded.result, SPI_SUCCESS);
        ASSERT_EQ(decoded.width, c.turned ? height : width);
        ASSERT_EQ(decoded.height, c.turned ? width : height);
        for (int y = 4; y < decoded.height; y += 8)
            for (int x = 4; x < decoded.width; x += 8) {
                int sx = c.storedX(x, y, decoded.width, decoded.height);
                int sy = c.storedY(x, y, decoded.width, decoded.height);
                ASSERT_LE(Distance(decoded.Pixel(x, y), picture.pixel(sx, sy) & 0xFFFFFF), 8) << x << "," << y;
            }
    }
}

// An animated GIF gives its first frame, exactly; a first frame smaller than the screen stands on
// the background colour.
TEST(ImgreaderFormatsTest, AnimatedGifFirstFrame)
{
    CImgreader plugin;
    GifPicture gif;
    gif.screenWidth = 10;
    gif.screenHeight = 6;
    gif.palette = {0x102030, 0xF0E0D0, 0x20C040, 0x4030B0};
    GifFrame first;
    first.width = 10;
    first.height = 6;
    for (int i = 0; i < 60; ++i)
        first.indices.push_back(static_cast<uint8_t>((i * 7 + i / 10) % 4));
    first.delay = 10;
    GifFrame second = first;
    second.indices.assign(60, 3);
    gif.frames = {first, second};

    Decoded decoded = plugin.DecodeMemory(WriteGif(gif));
    ASSERT_EQ(decoded.result, SPI_SUCCESS);
    ASSERT_EQ(decoded.width, 10);
    ASSERT_EQ(decoded.height, 6);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(decoded.pixels[i], gif.palette[first.indices[i]]) << i;

    gif.frames = {GifFrame{2, 1, 1, 1, {2}, 0}};
    decoded = plugin.DecodeMemory(WriteGif(gif));
    ASSERT_EQ(decoded.result, SPI_SUCCESS);
    EXPECT_EQ(decoded.Pixel(2, 1), 0x20C040u);
    EXPECT_EQ(decoded.Pixel(0, 0), 0x102030u);
    EXPECT_EQ(decoded.Pixel(9, 5), 0x102030u);
}
