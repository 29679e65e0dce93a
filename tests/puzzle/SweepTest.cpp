// Every grid on the smallest pictures and a few grids on every picture size cut and extract
// cleanly.
#include <gtest/gtest.h>

#include "TestPicture.h"

namespace {

// Widths of the offered picture sizes (512 to 1600), and two smaller ones whose tiny cells stress
// the picture's edges; heights are three quarters, portrait swaps both.
constexpr int32_t kWidths[] = {160, 320, 512, 640, 800, 1024, 1280, 1440, 1600};

void CheckCut(int32_t width, int32_t height, int32_t columns, int32_t rows)
{
    SCOPED_TRACE(testing::Message() << width << "x" << height << " grid " << columns << "x" << rows);
    CPuzzle puzzle;
    PrepareCut(puzzle, width, height, columns, rows, static_cast<uint32_t>(width * 7919 + columns));
    puzzle.CutPicture();
    ASSERT_TRUE(MapGuardIntact(puzzle));
    ASSERT_TRUE(MapIsValid(puzzle));
    puzzle.ExtractPieces();
    ASSERT_TRUE(PiecesCoverPictureOnce(puzzle));
}

}  // namespace

// All 20 grids on the smallest offered picture and on one smaller still, landscape and portrait,
// where cells shrink to two pixels and knobs at the edge must be clipped: the map stays valid,
// nothing is written past it, and the pieces own every pixel once.
TEST(Sweep, EveryGridOnTheSmallestPictures)
{
    for (int32_t width : {160, 512})
        for (int32_t k = 1; k <= 20; ++k) {
            const int32_t height = width / 4 * 3;
            CheckCut(width, height, 4 * k, 3 * k);
            CheckCut(height, width, 3 * k, 4 * k);
        }
}

// The smallest, a middle and the largest grid on every picture size, both orientations.
TEST(Sweep, SomeGridsOnEveryPictureSize)
{
#ifdef KALEIDRA_SANITIZED
    // The large pictures run the same code on more pixels: they show the sanitizers nothing that
    // the smallest ones above do not, and at their speed would take most of the sanitized run.
    GTEST_SKIP() << "the plain run sweeps the large pictures";
#endif
    for (int32_t width : kWidths)
        for (int32_t k : {1, 3, 20}) {
            const int32_t height = width / 4 * 3;
            CheckCut(width, height, 4 * k, 3 * k);
            CheckCut(height, width, 3 * k, 4 * k);
        }
}
