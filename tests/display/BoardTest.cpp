// The board: stacking order of DrawBoard, the snapshot and the board colour.
#include <gtest/gtest.h>

#include "../support/FakeWindow.h"
#include "game/Display.h"
#include "game/Puzzle.h"

namespace {

// g_display on a 6 x 4 window, and a puzzle of its own; the device is put back afterwards.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(g_display.InitWindowed(&window)); }
    void TearDown() override
    {
        FailSurfaceLocks(false);
        g_display.ReleaseAll();
        g_display.window = nullptr;
        g_display.windowed = false;
        g_display.width = 640;
        g_display.height = 480;
        g_display.windowRect = {};
    }

    // A 2 x 2 piece of one colour (blue, green, red all equal to level) at (x, y), below the
    // pieces added before it.
    CPiece* AddPiece(int32_t x, int32_t y, uint8_t level)
    {
        CPiece* piece = AppendPiece(&puzzle.sentinel);
        piece->sourceWidth = 2;
        piece->sourceHeight = 2;
        piece->pixels.reset(new uint8_t[12]);
        std::fill_n(piece->pixels.get(), 12, level);
        piece->x = x;
        piece->y = y;
        piece->BuildSurface(true);
        puzzle.bottom = piece;
        return piece;
    }

    uint32_t BoardAt(int32_t x, int32_t y) { return g_display.backBuffer->Pixels()[y * 6 + x]; }

    CFakeWindow window{6, 4};
    CPuzzle puzzle;
};

uint32_t Grey(uint8_t level)
{
    return level * 0x010101u;
}

}  // namespace

// The board colour fills the board, and pieces higher in the list cover lower ones.
TEST_F(BoardTest, DrawBoardStacksFromTheBottomUp)
{
    puzzle.boardColour = 0x7F00;
    AddPiece(0, 0, 30);  // top
    AddPiece(1, 0, 20);
    AddPiece(1, 1, 10);  // bottom
    CPiece* bare = AppendPiece(&puzzle.sentinel);  // no pixels, so no surface: never drawn
    puzzle.bottom = bare;
    puzzle.DrawBoard(nullptr);
    EXPECT_EQ(BoardAt(0, 0), Grey(30));
    EXPECT_EQ(BoardAt(1, 1), Grey(30));
    EXPECT_EQ(BoardAt(2, 0), Grey(20));
    EXPECT_EQ(BoardAt(2, 1), Grey(20));
    EXPECT_EQ(BoardAt(1, 2), Grey(10));
    EXPECT_EQ(BoardAt(2, 2), Grey(10));
    EXPECT_EQ(BoardAt(3, 0), 0x7F00u);
    EXPECT_EQ(BoardAt(5, 3), 0x7F00u);
}

// DrawBoard draws into the surface it is given and leaves the back buffer alone.
TEST_F(BoardTest, DrawBoardIntoAnotherTarget)
{
    g_display.backBuffer->Fill(5);
    puzzle.boardColour = 0x7F00;
    AddPiece(4, 2, 40);
    std::unique_ptr<CSurface> other(CSurface::Create(6, 4));
    puzzle.DrawBoard(other.get());
    EXPECT_EQ(other->Pixels()[0], 0x7F00u);
    EXPECT_EQ(other->Pixels()[3 * 6 + 5], Grey(40));
    EXPECT_EQ(BoardAt(5, 3), 5u);
}

// The snapshot is taken only once the puzzle is ready, and is then a copy of the back buffer.
TEST_F(BoardTest, SnapshotCopiesTheBackBufferWhenReady)
{
    g_display.backBuffer->Fill(0x123456);
    puzzle.SnapshotBoard();
    EXPECT_EQ(puzzle.snapshot, nullptr);
    puzzle.SetReady();
    puzzle.SnapshotBoard();
    ASSERT_NE(puzzle.snapshot, nullptr);
    EXPECT_EQ(puzzle.snapshot->Width(), 6);
    EXPECT_EQ(puzzle.snapshot->Height(), 4);
    for (int32_t i = 0; i < 24; ++i)
        EXPECT_EQ(puzzle.snapshot->Pixels()[i], 0x123456u);
}

// When no snapshot can be made the old one is gone and the board has none.
TEST_F(BoardTest, SnapshotThatCannotBeMade)
{
    puzzle.SetReady();
    puzzle.SnapshotBoard();
    ASSERT_NE(puzzle.snapshot, nullptr);
    g_display.width = 0;
    puzzle.SnapshotBoard();
    EXPECT_EQ(puzzle.snapshot, nullptr);
}

// The board colour is every green bit but the top one of the lock's format, or the top green bit
// alone when the back buffer cannot be locked.
TEST_F(BoardTest, BoardColourFromTheGreenMask)
{
    puzzle.ComputeBoardColour();
    EXPECT_EQ(puzzle.boardColour, 0x7F00u);
    FailSurfaceLocks(true);
    puzzle.ComputeBoardColour();
    EXPECT_EQ(puzzle.boardColour, 0x8000u);
}
