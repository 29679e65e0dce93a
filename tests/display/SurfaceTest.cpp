// Software surfaces: creation, fills, clipped and keyed copies, locks and 24-bit uploads.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Surface.h"

namespace {

std::unique_ptr<CSurface> MakeSurface(int32_t width, int32_t height, uint32_t fill)
{
    std::unique_ptr<CSurface> surface(CSurface::Create(width, height));
    if (surface)
        surface->Fill(fill);
    return surface;
}

uint32_t At(const CSurface& surface, int32_t x, int32_t y)
{
    return surface.Pixels()[y * surface.Width() + x];
}

}  // namespace

// A surface needs a positive size on both sides.
TEST(Surface, CreateRefusesSizesThatAreNotPositive)
{
    EXPECT_EQ(CSurface::Create(0, 5), nullptr);
    EXPECT_EQ(CSurface::Create(5, 0), nullptr);
    EXPECT_EQ(CSurface::Create(-3, 5), nullptr);
    std::unique_ptr<CSurface> surface(CSurface::Create(3, 2));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Width(), 3);
    EXPECT_EQ(surface->Height(), 2);
}

// A copy that sticks out of either surface on any side copies exactly the part inside both.
TEST(Surface, CopyClipsToBothSurfaces)
{
    struct Case {
        SurfaceRect destination;
        SurfaceRect source;
        int32_t copiedLeft, copiedTop, copiedRight, copiedBottom;  // in the destination
    };
    const Case cases[] = {
        {{-2, 1, 2, 3}, {0, 0, 4, 2}, 0, 1, 2, 3},    // off the destination's left
        {{4, 1, 8, 3}, {0, 0, 4, 2}, 4, 1, 6, 3},     // off the destination's right
        {{1, -1, 3, 3}, {0, 0, 2, 4}, 1, 0, 3, 3},    // off the destination's top
        {{1, 3, 3, 7}, {0, 0, 2, 4}, 1, 3, 3, 5},     // off the destination's bottom
        {{1, 1, 4, 3}, {-1, 0, 2, 2}, 2, 1, 4, 3},    // off the source's left
        {{0, 0, 4, 2}, {2, 0, 6, 2}, 0, 0, 2, 2},     // off the source's right
        {{0, 0, 2, 3}, {0, 2, 2, 5}, 0, 0, 2, 2},     // off the source's bottom
        {{10, 10, 14, 12}, {0, 0, 4, 2}, 0, 0, 0, 0}, // wholly outside
    };
    for (const Case& c : cases) {
        std::unique_ptr<CSurface> target = MakeSurface(6, 5, 1);
        std::unique_ptr<CSurface> source = MakeSurface(4, 4, 0);
        for (int32_t i = 0; i < 16; ++i)
            source->Pixels()[i] = 100 + i;
        EXPECT_TRUE(target->Copy(c.destination, *source, c.source, false));
        int32_t shiftX = c.source.left - c.destination.left;
        int32_t shiftY = c.source.top - c.destination.top;
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                bool copied = x >= c.copiedLeft && x < c.copiedRight && y >= c.copiedTop && y < c.copiedBottom;
                uint32_t expected = copied ? 100 + (y + shiftY) * 4 + x + shiftX : 1;
                EXPECT_EQ(At(*target, x, y), expected) << "case at " << c.destination.left << ","
                                                       << c.destination.top << " pixel " << x << "," << y;
            }
    }
}

// Copies need two rectangles of the same, non-negative size, a colour key when keyed, and two
// different surfaces; anything else copies nothing.
TEST(Surface, CopyRefusesMismatchedRectanglesAndMissingKey)
{
    std::unique_ptr<CSurface> target = MakeSurface(4, 4, 1);
    std::unique_ptr<CSurface> source = MakeSurface(4, 4, 7);
    EXPECT_FALSE(target->Copy({0, 0, 2, 2}, *source, {0, 0, 3, 2}, false));
    EXPECT_FALSE(target->Copy({2, 0, 0, 2}, *source, {2, 0, 0, 2}, false));
    EXPECT_FALSE(target->Copy({0, 0, 2, 2}, *source, {0, 0, 2, 2}, true));
    EXPECT_FALSE(target->Copy({0, 0, 2, 2}, *target, {1, 1, 3, 3}, false));
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(target->Pixels()[i], 1u);
}

// A keyed copy skips exactly the source pixels equal to the key.
TEST(Surface, KeyedCopySkipsKeyPixels)
{
    std::unique_ptr<CSurface> target = MakeSurface(3, 1, 5);
    std::unique_ptr<CSurface> source = MakeSurface(3, 1, 0);
    source->Pixels()[1] = 0x123456;
    source->SetColourKey(0);
    EXPECT_TRUE(target->Copy({0, 0, 3, 1}, *source, {0, 0, 3, 1}, true));
    EXPECT_EQ(At(*target, 0, 0), 5u);
    EXPECT_EQ(At(*target, 1, 0), 0x123456u);
    EXPECT_EQ(At(*target, 2, 0), 5u);
}

// A lock reports the display's 8-8-8 format, and the test hook makes it fail.
TEST(Surface, LockReportsFormatOrFails)
{
    std::unique_ptr<CSurface> surface = MakeSurface(2, 2, 9);
    SurfaceLock lock;
    ASSERT_TRUE(surface->Lock(lock));
    EXPECT_EQ(lock.pixels, surface->Pixels());
    EXPECT_EQ(lock.format.bitsPerPixel, 32u);
    EXPECT_EQ(lock.format.redMask, 0xFF0000u);
    EXPECT_EQ(lock.format.greenMask, 0xFF00u);
    EXPECT_EQ(lock.format.blueMask, 0xFFu);
    FailSurfaceLocks(true);
    EXPECT_FALSE(surface->Lock(lock));
    FailSurfaceLocks(false);
}

// Uploading 24-bit pixels gives the XRGB value, so no non-zero pixel becomes the key 0.
TEST(Surface, UploadKeepsNonZeroPixelsNonZero)
{
    struct Case {
        uint8_t blue, green, red;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0},          {1, 0, 0, 0x000001}, {0, 0, 1, 0x010000}, {0, 1, 0, 0x000100},
        {8, 8, 8, 0x080808},   {255, 255, 255, 0xFFFFFF}, {0x12, 0x34, 0x56, 0x563412},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CSurface> surface = MakeSurface(1, 1, 0xDEAD);
        const uint8_t pixel[3] = {c.blue, c.green, c.red};
        EXPECT_TRUE(surface->Upload(pixel, 1, 1));
        EXPECT_EQ(At(*surface, 0, 0), c.expected);
        EXPECT_EQ(At(*surface, 0, 0) == 0, c.blue == 0 && c.green == 0 && c.red == 0);
    }
}

// Rows wider or taller than the surface are cut to it; each row is read at its own width.
TEST(Surface, UploadFitsRowsIntoTheSurface)
{
    std::unique_ptr<CSurface> surface = MakeSurface(2, 1, 0);
    // Three rows of three pixels: only the first two pixels of the first row fit.
    uint8_t rows[27];
    for (int i = 0; i < 27; ++i)
        rows[i] = static_cast<uint8_t>(i + 1);
    EXPECT_TRUE(surface->Upload(rows, 3, 3));
    EXPECT_EQ(At(*surface, 0, 0), 0x030201u);
    EXPECT_EQ(At(*surface, 1, 0), 0x060504u);
    EXPECT_FALSE(surface->Upload(nullptr, 1, 1));
}
