// Piece surfaces: rotation, the bevel in both looks, and the clipped, keyed blit onto the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "game/Display.h"
#include "game/Puzzle.h"

namespace {

using Pixel = std::array<uint8_t, 3>;

// Gives a piece its own pixels from a list, row by row.
void SetPixels(CPiece& piece, int32_t width, int32_t height, const std::vector<Pixel>& pixels)
{
    piece.sourceWidth = width;
    piece.sourceHeight = height;
    piece.pixels.reset(new uint8_t[pixels.size() * 3]);
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int c = 0; c < 3; ++c)
            piece.pixels[i * 3 + c] = pixels[i][c];
}

uint32_t SurfaceAt(const CSurface& surface, int32_t x, int32_t y)
{
    return surface.Pixels()[y * surface.Width() + x];
}

// The turned, shaded pixel as blue, green, red.
Pixel RotatedAt(const CPiece& piece, int32_t x, int32_t y)
{
    const uint32_t value = SurfaceAt(*piece.surface, x, y);
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16)};
}

std::vector<uint32_t> SurfacePixels(const CPiece& piece)
{
    const uint32_t* pixels = piece.surface->Pixels();
    return {pixels, pixels + static_cast<size_t>(piece.width) * piece.height};
}

// A distinct opaque pixel for each number.
Pixel Numbered(int n)
{
    return {static_cast<uint8_t>(10 + n), 8, 8};
}

}  // namespace

// Each rotation puts every source pixel where a turn by that many quarters clockwise puts it.
TEST(PieceSurface, RotationTurnsClockwise)
{
    // A 4 x 2 source numbered 0..7 row by row.
    std::vector<Pixel> source;
    for (int n = 0; n < 8; ++n)
        source.push_back(Numbered(n));
    struct Case {
        int32_t rotation, width, height;
        std::vector<int> numbers;  // the turned piece, row by row
    };
    const Case cases[] = {
        {0, 4, 2, {0, 1, 2, 3, 4, 5, 6, 7}},
        {1, 2, 4, {4, 0, 5, 1, 6, 2, 7, 3}},  // the right column is the source's top row
        {2, 4, 2, {7, 6, 5, 4, 3, 2, 1, 0}},  // bottom-right is the source's top-left
        {3, 2, 4, {3, 7, 2, 6, 1, 5, 0, 4}},
    };
    for (const Case& c : cases) {
        CPiece piece;
        SetPixels(piece, 4, 2, source);
        piece.rotation = c.rotation;
        piece.BuildSurface(true);
        ASSERT_NE(piece.surface, nullptr);
        EXPECT_EQ(piece.width, c.width);
        EXPECT_EQ(piece.height, c.height);
        EXPECT_EQ(piece.surface->Width(), c.width);
        EXPECT_EQ(piece.surface->Height(), c.height);
        for (int32_t i = 0; i < 8; ++i) {
            int32_t x = i % c.width;
            int32_t y = i / c.width;
            EXPECT_EQ(RotatedAt(piece, x, y), Numbered(c.numbers[i])) << "rotation " << c.rotation << " at " << i;
            EXPECT_EQ(SurfaceAt(*piece.surface, x, y), 0x080800u + 10 + c.numbers[i]);
        }
    }
}

// A rebuild of the same shape draws over the surface it has; a quarter turn of a piece that is
// not square gets a surface of the turned shape. Either way every pixel is drawn afresh.
TEST(PieceSurface, RebuildAfterATurn)
{
    CPiece piece;
    std::vector<Pixel> source;
    for (int n = 0; n < 8; ++n)
        source.push_back(Numbered(n));
    SetPixels(piece, 4, 2, source);
    piece.BuildSurface(true);
    const CSurface* first = piece.surface.get();
    piece.rotation = 2;
    piece.BuildSurface(true);
    EXPECT_EQ(piece.surface.get(), first);
    EXPECT_EQ(RotatedAt(piece, 0, 0), Numbered(7));
    piece.rotation = 1;
    piece.BuildSurface(true);
    ASSERT_NE(piece.surface, nullptr);
    EXPECT_EQ(piece.surface->Width(), 2);
    EXPECT_EQ(piece.surface->Height(), 4);
    EXPECT_EQ(RotatedAt(piece, 0, 0), Numbered(4));
}

// Any rotation but the four quarters draws a piece of its own shape that shows nothing, and so
// cannot be taken either.
TEST(PieceSurface, UnknownRotationShowsNothing)
{
    CPiece piece;
    SetPixels(piece, 4, 2, std::vector<Pixel>(8, Numbered(1)));
    piece.BuildSurface(true);
    piece.rotation = 5;
    piece.BuildSurface(true);
    ASSERT_NE(piece.surface, nullptr);
    EXPECT_EQ(piece.width, 4);
    EXPECT_EQ(SurfacePixels(piece), std::vector<uint32_t>(8, 0));
    EXPECT_FALSE(piece.Covers(1, 1));
}

// A piece without pixels gets no surface.
TEST(PieceSurface, NoPixelsNoSurface)
{
    CPiece piece;
    piece.BuildSurface(true);
    EXPECT_EQ(piece.surface, nullptr);
}

// An opaque square in a transparent frame gets the one-pixel ring always and the second ring,
// two pixels in, only in the thick look.
TEST(PieceSurface, BevelRings)
{
    // 12 x 12, opaque in 2..9 on both axes.
    const Pixel colour = {100, 150, 200};
    std::vector<Pixel> source(144, Pixel{0, 0, 0});
    for (int y = 2; y <= 9; ++y)
        for (int x = 2; x <= 9; ++x)
            source[y * 12 + x] = colour;
    const Pixel lighter = {228, 255, 255};   // +128, saturating
    const Pixel darker = {8, 28, 78};        // -122, or 8 at 127 and below
    const Pixel lighter2 = {164, 214, 255};  // +64, saturating
    const Pixel darker2 = {42, 92, 142};     // -58
    for (bool thick : {false, true}) {
        CPiece piece;
        SetPixels(piece, 12, 12, source);
        piece.BuildSurface(thick);
        SCOPED_TRACE(thick);
        EXPECT_EQ(RotatedAt(piece, 2, 2), lighter);
        EXPECT_EQ(RotatedAt(piece, 5, 2), lighter);  // top edge
        EXPECT_EQ(RotatedAt(piece, 2, 5), lighter);  // left edge
        EXPECT_EQ(RotatedAt(piece, 9, 9), darker);
        EXPECT_EQ(RotatedAt(piece, 9, 5), darker);   // right edge
        EXPECT_EQ(RotatedAt(piece, 5, 9), darker);   // bottom edge
        EXPECT_EQ(RotatedAt(piece, 9, 2), colour);   // both diagonals transparent
        EXPECT_EQ(RotatedAt(piece, 2, 9), colour);
        EXPECT_EQ(RotatedAt(piece, 3, 3), thick ? lighter2 : colour);
        EXPECT_EQ(RotatedAt(piece, 6, 3), thick ? lighter2 : colour);
        EXPECT_EQ(RotatedAt(piece, 8, 8), thick ? darker2 : colour);
        EXPECT_EQ(RotatedAt(piece, 8, 5), thick ? darker2 : colour);
        EXPECT_EQ(RotatedAt(piece, 5, 5), colour);
        EXPECT_EQ(RotatedAt(piece, 0, 0), (Pixel{0, 0, 0}));
        EXPECT_EQ(SurfaceAt(*piece.surface, 2, 2), 0xFFFFE4u);
        EXPECT_EQ(SurfaceAt(*piece.surface, 9, 9), 0x4E1C08u);
    }
}

// Every build starts again from the piece's own pixels, so switching the look twice, or turning a
// piece all the way round, gives back the same shading.
TEST(PieceSurface, RebuildsDoNotAccumulate)
{
    std::vector<Pixel> source(100, Pixel{0, 0, 0});
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x)
            source[y * 10 + x] = Pixel{static_cast<uint8_t>(20 * x), static_cast<uint8_t>(20 * y), 140};
    CPiece piece;
    SetPixels(piece, 10, 10, source);
    piece.BuildSurface(true);
    const std::vector<uint32_t> first = SurfacePixels(piece);
    piece.BuildSurface(false);
    EXPECT_NE(SurfacePixels(piece), first);
    for (int32_t rotation : {1, 2, 3, 0}) {
        piece.rotation = rotation;
        piece.BuildSurface(true);
    }
    EXPECT_EQ(SurfacePixels(piece), first);
}

// Brightening saturates at 255, and darkening bottoms out above 0, channel by channel.
TEST(PieceSurface, ShadingLimits)
{
    // A 5 x 5 piece whose only shaded pixel is the centre; which rule applies depends on which of
    // its diagonal neighbours at distance 1 and 2 are transparent.
    struct Case {
        bool upLeft, downRight, upLeft2, downRight2;  // opaque?
        Pixel before, after;
    };
    const Case cases[] = {
        {false, true, true, true, {8, 127, 128}, {136, 255, 255}},
        {false, true, true, true, {200, 255, 64}, {255, 255, 192}},
        {true, false, true, true, {8, 127, 128}, {8, 8, 6}},
        {true, false, true, true, {200, 255, 64}, {78, 133, 8}},
        {true, true, false, true, {8, 191, 192}, {72, 255, 255}},
        {true, true, false, true, {128, 255, 63}, {192, 255, 127}},
        {true, true, true, false, {63, 64, 200}, {8, 6, 142}},
        {true, true, true, true, {63, 64, 200}, {63, 64, 200}},
        {false, false, true, true, {63, 64, 200}, {63, 64, 200}},
    };
    for (const Case& c : cases) {
        std::vector<Pixel> source(25, Pixel{50, 50, 50});
        const Pixel clear = {0, 0, 0};
        if (!c.upLeft2)
            source[0] = clear;
        if (!c.upLeft)
            source[6] = clear;
        source[12] = c.before;
        if (!c.downRight)
            source[18] = clear;
        if (!c.downRight2)
            source[24] = clear;
        CPiece piece;
        SetPixels(piece, 5, 5, source);
        piece.BuildSurface(true);
        EXPECT_EQ(RotatedAt(piece, 2, 2), c.after);
    }
}

// Every channel value under each of the four rules gives what the rule's arithmetic says, whatever
// the pixel's other channels hold.
TEST(PieceSurface, ShadingOfEveryChannelValue)
{
    struct Rule {
        bool upLeft, downRight, upLeft2, downRight2;  // opaque?
        int (*shade)(int);
    };
    const Rule rules[] = {
        {false, true, true, true, [](int c) { return std::min(c + 128, 255); }},
        {true, false, true, true, [](int c) { return c > 127 ? c - 122 : 8; }},
        {true, true, false, true, [](int c) { return std::min(c + 64, 255); }},
        {true, true, true, false, [](int c) { return c > 63 ? c - 58 : 8; }},
    };
    for (const Rule& rule : rules) {
        for (int value = 1; value < 256; ++value) {
            // Blue must stay above 0 to be opaque; the other two channels take the value and its
            // mirror, so that every value meets every neighbour.
            const Pixel before = {static_cast<uint8_t>(value), static_cast<uint8_t>(255 - value),
                                  static_cast<uint8_t>(value ^ 0x5A)};
            std::vector<Pixel> source(25, Pixel{50, 50, 50});
            source[0] = rule.upLeft2 ? source[0] : Pixel{0, 0, 0};
            source[6] = rule.upLeft ? source[6] : Pixel{0, 0, 0};
            source[12] = before;
            source[18] = rule.downRight ? source[18] : Pixel{0, 0, 0};
            source[24] = rule.downRight2 ? source[24] : Pixel{0, 0, 0};
            CPiece piece;
            SetPixels(piece, 5, 5, source);
            piece.BuildSurface(true);
            const Pixel after = {static_cast<uint8_t>(rule.shade(before[0])), static_cast<uint8_t>(rule.shade(before[1])),
                                 static_cast<uint8_t>(rule.shade(before[2]))};
            ASSERT_EQ(RotatedAt(piece, 2, 2), after) << "value " << value;
        }
    }
}

// The outer two rows and columns are never shaded, in either look, even where their diagonal
// neighbours would call for it.
TEST(PieceSurface, OuterTwoRowsAndColumnsUntouched)
{
    // 8 x 8, opaque but for the top row, the left column, the bottom row and the right column.
    std::vector<Pixel> source(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool clear = x == 0 || y == 0 || x == 7 || y == 7;
            source[y * 8 + x] = clear ? Pixel{0, 0, 0} : Pixel{static_cast<uint8_t>(100 + x), 100, 100};
        }
    for (bool thick : {false, true}) {
        CPiece piece;
        SetPixels(piece, 8, 8, source);
        piece.BuildSurface(thick);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (x < 2 || y < 2 || x > 5 || y > 5) {
                    EXPECT_EQ(RotatedAt(piece, x, y), source[y * 8 + x]) << thick << " " << x << "," << y;
                }
            }
        }
    }
}

namespace {

// A board of 10 x 8 pixels: the target is the board, whatever size the display has.
class BlitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        target = CSurface::Create(10, 8);
        target->Fill(1);
        // A 4 x 4 piece numbered 0..15 row by row; too small to be shaded.
        std::vector<Pixel> pixels;
        for (int n = 0; n < 16; ++n)
            pixels.push_back(Numbered(n));
        SetPixels(piece, 4, 4, pixels);
        piece.BuildSurface(true);
    }
    std::unique_ptr<CSurface> target;
    CPiece piece;
};

}  // namespace

// A piece past any side of the board shows the matching inner part of itself and nothing beyond
// the board; a piece wholly outside draws nothing.
TEST_F(BlitTest, ClipsOnEverySide)
{
    struct Case {
        int32_t x, y;
    };
    const Case cases[] = {{-2, 3}, {8, 3}, {3, -3}, {3, 6}, {-1, -1}, {9, 7},
                          {-4, 0}, {10, 0}, {0, -4}, {0, 8}, {-100, 50}};
    for (const Case& c : cases) {
        target->Fill(1);
        piece.x = c.x;
        piece.y = c.y;
        piece.Blit(target.get());
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                int32_t px = x - c.x;
                int32_t py = y - c.y;
                bool covered = px >= 0 && px < 4 && py >= 0 && py < 4;
                uint32_t expected = covered ? 0x080800u + 10 + py * 4 + px : 1u;
                EXPECT_EQ(SurfaceAt(*target, x, y), expected) << "piece at " << c.x << "," << c.y
                                                              << " pixel " << x << "," << y;
            }
    }
}

// Transparent pixels of a piece leave the board beneath them as it was.
TEST_F(BlitTest, TransparentPixelsAreSkipped)
{
    std::vector<Pixel> pixels(16, Pixel{9, 9, 9});
    pixels[5] = Pixel{0, 0, 0};
    CPiece holed;
    SetPixels(holed, 4, 4, pixels);
    holed.BuildSurface(true);
    holed.Blit(target.get());
    EXPECT_EQ(SurfaceAt(*target, 1, 1), 1u);
    EXPECT_EQ(SurfaceAt(*target, 2, 1), 0x090909u);
}

// The board a piece is clipped to is the target it is drawn on, not the display: on a display
// smaller than the target the piece is still drawn whole.
TEST_F(BlitTest, ClipsToTheTargetNotTheDisplay)
{
    const int32_t displayWidth = g_display.width;
    const int32_t displayHeight = g_display.height;
    g_display.width = 2;
    g_display.height = 2;
    piece.x = 5;
    piece.y = 3;
    piece.Blit(target.get());
    g_display.width = displayWidth;
    g_display.height = displayHeight;
    EXPECT_EQ(SurfaceAt(*target, 5, 3), 0x080800u + 10);
    EXPECT_EQ(SurfaceAt(*target, 8, 6), 0x080800u + 10 + 15);
}
