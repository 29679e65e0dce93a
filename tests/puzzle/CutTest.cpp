// The cut map and the picture copy: determinism, validity, knob counts and knob owners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "TestPicture.h"
#include "game/Cut.h"
#include "platform/Random.h"

namespace {

size_t PixelCount()
{
    return static_cast<size_t>(g_pictureWidth) * g_pictureHeight;
}

}  // namespace

// Two cuts of the same seed, grid and size agree bit for bit, and match the cut pinned here, so
// a build that cuts differently (and would misplace every saved game) fails.
TEST(Cut, SameSeedGivesTheSamePinnedCut)
{
    CPuzzle first;
    PrepareCut(first, 640, 480, 12, 9, 0x5EED1234u);
    first.CutPicture();
    CPuzzle second;
    PrepareCut(second, 640, 480, 12, 9, 0x5EED1234u);
    second.CutPicture();

    EXPECT_EQ(std::memcmp(first.pieceMap.get(), second.pieceMap.get(), PixelCount() * 2), 0);
    EXPECT_EQ(std::memcmp(first.picturePixels.get(), second.picturePixels.get(), PixelCount() * 3), 0);
    EXPECT_EQ(first.cellWidth, 640.0 / 12);
    EXPECT_EQ(first.cellHeight, 480.0 / 9);
    EXPECT_EQ(HashCut(first), 0x6c52b03b1c582f4full);
}

// The copy is upright, and every channel below 8 is raised to 8 (0,0,0 becomes 8,8,8 and
// 5,200,7 becomes 8,200,8), so no picture pixel reads as transparent.
TEST(Cut, PictureCopyIsUprightAndNeverTransparent)
{
    CPuzzle puzzle;
    PrepareCut(puzzle, 160, 120, 4, 3, 1);
    puzzle.CutPicture();
    const uint8_t* pixels = puzzle.picturePixels.get();
    EXPECT_EQ(pixels[0], 8);
    EXPECT_EQ(pixels[1], 8);
    EXPECT_EQ(pixels[2], 8);
    EXPECT_EQ(pixels[3], 8);
    EXPECT_EQ(pixels[4], 200);
    EXPECT_EQ(pixels[5], 8);
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x) {
            uint8_t expected[3];
            SyntheticColour(x, y, expected);
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(pixels[(y * 160 + x) * 3 + i], std::max<uint8_t>(expected[i], 8))
                    << x << "," << y;
        }
}

// A section of another size than the picture is not read at all, so nothing is read past its
// end; the copy then stays plain 8,8,8 and the map is cut as usual.
TEST(Cut, SectionOfAnotherSizeIsNotCopied)
{
    CPuzzle puzzle;
    PrepareCut(puzzle, 160, 120, 4, 3, 1);
    FillSyntheticPicture(puzzle.image, 80, 60);
    puzzle.CutPicture();
    for (size_t i = 0; i < PixelCount() * 3; ++i)
        ASSERT_EQ(puzzle.picturePixels[i], 8) << i;
    EXPECT_TRUE(MapIsValid(puzzle));
}

// Every map value names a piece of the grid, and the top-left corner region belongs to piece 0.
TEST(Cut, MapHoldsOnlyValidPieceIds)
{
    CPuzzle puzzle;
    PrepareCut(puzzle, 800, 600, 20, 15, 0xCAFEu);
    puzzle.CutPicture();
    for (size_t i = 0; i < PixelCount(); ++i) {
        ASSERT_LT(puzzle.pieceMap[i] & 0xFF, 20) << i;
        ASSERT_LT(puzzle.pieceMap[i] >> 8, 15) << i;
    }
    // Lines stay within a sixth of a cell of their boundary and knobs reach 0.3 cell past them.
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(puzzle.pieceMap[y * 800 + x], 0) << x << "," << y;
    EXPECT_TRUE(MapGuardIntact(puzzle));
}

// The cut stamps R x (C - 1) + C x (R - 1) knobs with two stream-0 draws each, and draws two
// values per line twice from stream 1, so the scatter continues from a known state.
TEST(Cut, KnobsAndLinesDrawAKnownNumberOfValues)
{
    struct Case {
        int32_t width, height, columns, rows;
    };
    const Case cases[] = {
        {160, 120, 4, 3}, {640, 480, 12, 9}, {480, 640, 9, 12}, {1600, 1200, 80, 60}, {512, 384, 80, 60},
    };
    for (const Case& c : cases) {
        CPuzzle puzzle;
        PrepareCut(puzzle, c.width, c.height, c.columns, c.rows, 987654321u);
        puzzle.CutPicture();
        const int32_t knobs = c.rows * (c.columns - 1) + c.columns * (c.rows - 1);
        EXPECT_EQ(g_randomStreams[0], AdvanceState(987654321u, 2 * knobs)) << c.width << "x" << c.height;
        EXPECT_EQ(g_randomStreams[1], AdvanceState(987654321u, 2 * (c.columns - 1 + c.rows - 1)))
            << c.width << "x" << c.height;
    }
}

// A line point whose sine is exactly zero does not bulge right (down), so its knob belongs to
// the left (upper) piece; only a positive sine hands it to the right (lower) piece.
TEST(Cut, KnobOnAZeroSineBelongsToTheLeftOrUpperPiece)
{
    EXPECT_EQ(KnobDirection(0.0), -1);
    EXPECT_EQ(KnobDirection(-0.0), -1);
    EXPECT_EQ(KnobDirection(-0.5), -1);
    EXPECT_EQ(KnobDirection(std::numeric_limits<double>::denorm_min()), +1);
    EXPECT_EQ(KnobDirection(1.0), +1);
}

// The cut's own sine gives these bits on every machine, so a saved game cuts the same everywhere:
// at zero, tiny arguments, the quadrant boundaries, next to multiples of pi and arguments a cut
// meets.
TEST(Cut, CutSineGivesThePinnedBits)
{
    struct Case {
        double radians;
        uint64_t bits;
    };
    const Case cases[] = {
        {0.0, 0x0000000000000000ull},
        {1e-300, 0x01a56e1fc2f8f359ull},
        {1e-08, 0x3e45798ee2308c3aull},
        {0.5, 0x3fdeaee8744b05f0ull},
        {-0.5, 0xbfdeaee8744b05f0ull},
        {0.78539816339744828, 0x3fe6a09e667f3bccull},
        {1.0, 0x3feaed548f090ceeull},
        {1.5707963267948966, 0x3ff0000000000000ull},
        {2.3561944901923448, 0x3fe6a09e667f3bcdull},
        {3.1415926535897931, 0x3ca1a62633100000ull},
        {3.9269908169872414, 0xbfe6a09e667f3bccull},
        {4.7123889803846897, 0xbff0000000000000ull},
        {6.2831853071795862, 0xbcb1a62633100000ull},
        {-2.5, 0xbfe326af0dcfcab0ull},
        {10.0, 0xbfe1689ef5f34f53ull},
        {57.295779513082323, 0x3fe5bea637d6c450ull},
        {100.0, 0xbfe03425b78c4db8ull},
        {123.456789, 0xbfe9bdb26176380cull},
        {314.15926535897933, 0x3ce1b19140c00000ull},
        {399.99000000000001, 0xbfeb0f59eee777baull},
        {-9.8765432099999995, 0x3fdbf081bc98daafull},
        {230.80000000000001, 0xbfefd118da38046dull},
        {1000.25, 0x3fee1702343c0531ull},
    };
    for (const Case& c : cases) {
        const double sine = CutSine(c.radians);
        uint64_t bits = 0;
        std::memcpy(&bits, &sine, sizeof(bits));
        EXPECT_EQ(bits, c.bits) << std::hexfloat << c.radians;
    }
}

// The cut's own sine stays within 2 units in the last place of the true sine, taken in long
// double, over the arguments a cut uses; next to the sine's zeros, where the reduction's last
// bits count, it stays within 1e-22 of it.
TEST(Cut, CutSineFollowsTheTrueSine)
{
    static_assert(std::numeric_limits<long double>::digits > std::numeric_limits<double>::digits,
                  "the reference must be more precise than what it checks");
    for (int32_t i = 0; i < 33'210; ++i) {
        const double x = -10.0 + i * 0.0123456789;
        const long double expected = std::sin(static_cast<long double>(x));
        const double rounded = static_cast<double>(expected);
        const double unit = std::nextafter(std::fabs(rounded), 2.0) - std::fabs(rounded);
        ASSERT_LE(std::fabs(CutSine(x) - expected), 2.0L * std::max(unit, 1e-300)) << x;
    }
    constexpr long double kPi = 3.14159265358979323846264338327950288L;
    for (int32_t k = -3; k <= 1'000; ++k) {
        double x = static_cast<double>(k * kPi);
        for (int step = 0; step < 3; ++step, x = std::nextafter(x, 1e9))
            ASSERT_LE(std::fabs(CutSine(x) - std::sin(static_cast<long double>(x))), 1e-22L) << x;
    }
}

// A knob of the left (upper) piece, direction -1, reaches 0.3 cell into the right (lower) one
// and 0.15 cell back; direction +1 mirrors it; each stamp draws twice from stream 0; a knob at
// the picture's edge is clipped to the picture.
TEST(Cut, KnobsPointAwayFromTheirOwner)
{
    struct Case {
        bool horizontal;
        int32_t direction;
    };
    const Case cases[] = {{true, -1}, {true, +1}, {false, -1}, {false, +1}};
    for (const Case& c : cases) {
        CPuzzle puzzle;
        PrepareCut(puzzle, 200, 200, 2, 2, 0);
        SetStream(42, 0);
        if (c.horizontal)
            puzzle.StampHorizontalKnob(100, 100, c.direction, 7, 100.0, 100.0);
        else
            puzzle.StampVerticalKnob(100, 100, c.direction, 7, 100.0, 100.0);
        EXPECT_EQ(g_randomStreams[0], AdvanceState(42, 2));
        int32_t lowAlong = 1000, highAlong = -1000, lowAcross = 1000, highAcross = -1000;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 200; ++x)
                if (puzzle.pieceMap[y * 200 + x] == 7) {
                    // Positive towards the piece the knob reaches into.
                    int32_t along = ((c.horizontal ? x : y) - 100) * -c.direction;
                    int32_t across = (c.horizontal ? y : x) - 100;
                    lowAlong = std::min(lowAlong, along);
                    highAlong = std::max(highAlong, along);
                    lowAcross = std::min(lowAcross, across);
                    highAcross = std::max(highAcross, across);
                }
        EXPECT_GE(lowAlong, -15);
        EXPECT_LE(lowAlong, -10);
        EXPECT_GE(highAlong, 25);
        EXPECT_LE(highAlong, 30);
        EXPECT_GE(lowAcross, -25);
        EXPECT_LE(highAcross, 25);

        if (c.horizontal)
            puzzle.StampHorizontalKnob(199, 199, c.direction, 7, 100.0, 100.0);
        else
            puzzle.StampVerticalKnob(199, 199, c.direction, 7, 100.0, 100.0);
        EXPECT_TRUE(MapGuardIntact(puzzle));
    }
}
