// The scatter of new pieces, the depth shuffle and pulling groups back onto a smaller board.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "../support/FakeWindow.h"
#include "../support/ShuffleByWalking.h"
#include "game/Display.h"
#include "game/Puzzle.h"
#include "platform/Random.h"

namespace {

CFakeWindow g_window{0, 0};

// Brings up the display on a board of the given size.
void UseBoard(int32_t width, int32_t height)
{
    g_window.width = width;
    g_window.height = height;
    ASSERT_TRUE(g_display.InitWindowed(&g_window));
    g_display.SetActive(true);
}

// Fills a puzzle with columns x rows pieces in creation order, each an opaque square of side
// cell (or without pixels when cell is 0).
void MakePieces(CPuzzle& puzzle, int32_t columns, int32_t rows, int32_t cell)
{
    puzzle.columns = columns;
    puzzle.rows = rows;
    puzzle.cellWidth = cell;
    puzzle.cellHeight = cell;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            CPiece* piece = AppendPiece(&puzzle.sentinel);
            piece->id = row * 256 + column;
            if (cell > 0) {
                piece->sourceWidth = cell;
                piece->sourceHeight = cell;
                size_t size = static_cast<size_t>(cell) * static_cast<size_t>(cell) * 3;
                piece->pixels = std::make_unique<uint8_t[]>(size);
                std::fill(piece->pixels.get(), piece->pixels.get() + size, uint8_t{200});
            }
            puzzle.bottom = piece;
        }
}

std::vector<PieceId> StackOrder(const CPuzzle& puzzle)
{
    std::vector<PieceId> ids;
    for (const CPiece* piece = puzzle.sentinel.next; piece; piece = piece->next)
        ids.push_back(piece->id);
    return ids;
}

// The links both ways are consistent, every piece is there once and bottom is the last node.
void ExpectWellFormed(const CPuzzle& puzzle)
{
    std::set<PieceId> seen;
    const CPiece* previous = &puzzle.sentinel;
    for (const CPiece* piece = puzzle.sentinel.next; piece; piece = piece->next) {
        EXPECT_EQ(piece->prev, previous);
        EXPECT_TRUE(seen.insert(piece->id).second) << "piece " << piece->id << " twice";
        previous = piece;
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(puzzle.columns * puzzle.rows));
    EXPECT_EQ(puzzle.bottom, previous);
}

void Join(CPiece& first, Direction side, CPiece& second)
{
    first.joined[side] = &second;
    second.joined[(side + 2) % 4] = &first;
}

}  // namespace

// On a 1000 x 700 board with 50-pixel cells every piece lands in the right half, turned 0 to 3
// quarters, with a surface of the turned size.
TEST(Scatter, StaysInTheRightHalf)
{
    UseBoard(1000, 700);
    CPuzzle puzzle;
    MakePieces(puzzle, 20, 15, 50);
    SetStream(12345u, 0);
    puzzle.ScatterPieces();
    std::set<int32_t> rotations;
    for (CPiece* piece = puzzle.sentinel.next; piece; piece = piece->next) {
        EXPECT_GE(piece->x, 450);
        EXPECT_LT(piece->x, 950);
        EXPECT_GE(piece->y, 0);
        EXPECT_LT(piece->y, 650);
        EXPECT_GE(piece->rotation, 0);
        EXPECT_LE(piece->rotation, 3);
        rotations.insert(piece->rotation);
        EXPECT_NE(piece->surface, nullptr);
        EXPECT_EQ(piece->width, 50);
        EXPECT_EQ(piece->height, 50);
    }
    EXPECT_EQ(rotations.size(), 4u);
}

// The same seed and board give the same positions, rotations and stacking; another seed does not.
TEST(Scatter, FollowsTheSeed)
{
    UseBoard(1000, 700);
    struct Layout {
        std::vector<int32_t> values;
        std::vector<PieceId> order;
        bool operator==(const Layout&) const = default;
    };
    auto lay = [](uint32_t seed) {
        CPuzzle puzzle;
        MakePieces(puzzle, 8, 6, 0);
        SetStream(seed, 0);
        puzzle.ScatterPieces();
        puzzle.ShuffleDepth();
        Layout layout;
        for (CPiece* piece = puzzle.sentinel.next; piece; piece = piece->next)
            layout.values.insert(layout.values.end(), {piece->id, piece->x, piece->y, piece->rotation});
        layout.order = StackOrder(puzzle);
        return layout;
    };
    EXPECT_EQ(lay(777u), lay(777u));
    EXPECT_NE(lay(777u), lay(778u));
}

// A real cut of an 800 x 600 picture into 16 x 12 pieces (50-pixel cells) scatters into the right
// half of a 1000 x 700 board with built surfaces, and the same seed lays out and stacks the same
// way again.
TEST(Scatter, CutPuzzleIsRepeatable)
{
    UseBoard(1000, 700);
    auto build = [](CPuzzle& puzzle, uint32_t seed) {
        g_pictureWidth = 800;
        g_pictureHeight = 600;
        puzzle.columns = 16;
        puzzle.rows = 12;
        puzzle.seed = seed;
        puzzle.pieceMap = std::make_unique<uint16_t[]>(800 * 600);
        puzzle.picturePixels = std::make_unique<uint8_t[]>(800 * 600 * 3);
        SetStream(seed, 0);
        puzzle.CutPicture();
        puzzle.BuildPieces();
    };
    auto layout = [](CPuzzle& puzzle) {
        puzzle.KeepInsideBoard();
        puzzle.ShuffleDepth();
        std::vector<int32_t> values;
        for (CPiece* piece = puzzle.sentinel.next; piece; piece = piece->next)
            values.insert(values.end(), {piece->id, piece->x, piece->y, piece->rotation, piece->width});
        return values;
    };

    CPuzzle first;
    build(first, 4242u);
    ASSERT_EQ(first.cellWidth, 50.0);
    int32_t count = 0;
    for (CPiece* piece = first.sentinel.next; piece; piece = piece->next, ++count) {
        EXPECT_GE(piece->x, 450);
        EXPECT_LT(piece->x, 950);
        EXPECT_GE(piece->y, 0);
        EXPECT_LT(piece->y, 650);
        EXPECT_NE(piece->surface, nullptr);
        EXPECT_EQ(piece->width, piece->rotation % 2 ? piece->sourceHeight : piece->sourceWidth);
    }
    EXPECT_EQ(count, 16 * 12);
    std::vector<int32_t> firstLayout = layout(first);
    ExpectWellFormed(first);

    CPuzzle second;
    build(second, 4242u);
    EXPECT_EQ(layout(second), firstLayout);
}

// The fast restack gives exactly the plain list walk's order and draws, for small and the largest
// grids, and leaves a well-formed list.
TEST(ShuffleDepth, EqualsTheListWalk)
{
    const int32_t grids[][2] = {{2, 2}, {4, 3}, {5, 3}, {8, 6}, {16, 12}, {40, 30}, {80, 60}};
    for (const auto& grid : grids) {
        SCOPED_TRACE(testing::Message() << grid[0] << " x " << grid[1]);
        CPuzzle fast;
        CPuzzle walked;
        MakePieces(fast, grid[0], grid[1], 0);
        MakePieces(walked, grid[0], grid[1], 0);
        SetStream(0xC0FFEEu, 0);
        fast.ShuffleDepth();
        uint32_t fastState = g_randomStreams[0];
        SetStream(0xC0FFEEu, 0);
        ShuffleByWalking(walked);
        EXPECT_EQ(g_randomStreams[0], fastState);
        EXPECT_EQ(StackOrder(fast), StackOrder(walked));
        ExpectWellFormed(fast);
    }
}

// A board of fewer than three pieces is left as it is; an empty board keeps bottom on the sentinel.
TEST(ShuffleDepth, TinyBoards)
{
    CPuzzle empty;
    empty.ShuffleDepth();
    EXPECT_EQ(empty.sentinel.next, nullptr);
    EXPECT_EQ(empty.bottom, &empty.sentinel);

    CPuzzle pair;
    MakePieces(pair, 2, 1, 0);
    pair.ShuffleDepth();
    EXPECT_EQ(StackOrder(pair), (std::vector<PieceId>{0, 1}));
    ExpectWellFormed(pair);
}

// Pieces whose centre left the board come back: onto the left or top edge, or 10 pixels inside the
// right or bottom edge; a centre exactly on the left edge stays; when a board is so narrow that
// both tests hold, the right edge decides.
TEST(KeepInsideBoard, PullsSinglePiecesBack)
{
    struct Case {
        int32_t boardWidth, boardHeight, x, y, width, height, expectedX, expectedY;
    };
    const Case cases[] = {
        {600, 400, 875, 100, 50, 50, 565, 100},   // centre 900 -> 590
        {600, 400, 565, 100, 50, 50, 565, 100},   // centre exactly 10 inside: shift 0
        {600, 400, -25, 100, 50, 50, -25, 100},   // centre on the left edge
        {600, 400, -26, 100, 50, 50, -25, 100},   // one pixel beyond it
        {600, 400, 100, -40, 50, 30, 100, -15},   // above the board
        {600, 400, 100, 390, 50, 30, 100, 375},   // centre below the bottom edge
        {600, 400, -900, 900, 50, 50, -25, 365},  // both axes at once
        {6, 400, -52, 100, 100, 50, -54, 100},    // left and right both hold: right wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y << " board " << c.boardWidth);
        UseBoard(c.boardWidth, c.boardHeight);
        CPuzzle puzzle;
        MakePieces(puzzle, 1, 1, 0);
        CPiece* piece = puzzle.sentinel.next;
        piece->x = c.x;
        piece->y = c.y;
        piece->width = c.width;
        piece->height = c.height;
        puzzle.KeepInsideBoard();
        EXPECT_EQ(piece->x, c.expectedX);
        EXPECT_EQ(piece->y, c.expectedY);
    }
}

// A piece pulled back takes its whole group along by the same amount, other pieces stay, and every
// mark is clear afterwards.
TEST(KeepInsideBoard, MovesTheWholeGroup)
{
    UseBoard(600, 400);
    CPuzzle puzzle;
    MakePieces(puzzle, 4, 1, 0);
    std::vector<CPiece*> pieces;
    for (CPiece* piece = puzzle.sentinel.next; piece; piece = piece->next) {
        piece->width = 50;
        piece->height = 50;
        pieces.push_back(piece);
    }
    // The outside piece (centre x 900) with one piece joined on its left and one below it.
    CPiece& outside = *pieces[0];
    CPiece& left = *pieces[1];
    CPiece& below = *pieces[2];
    CPiece& alone = *pieces[3];
    outside.x = 875, outside.y = 100;
    left.x = 825, left.y = 100;
    below.x = 875, below.y = 150;
    alone.x = 300, alone.y = 200;
    Join(outside, Left, left);
    Join(outside, Down, below);

    puzzle.KeepInsideBoard();
    EXPECT_EQ(outside.CentreX(), 590);
    EXPECT_EQ(left.x, 825 - 310);
    EXPECT_EQ(below.x, 875 - 310);
    EXPECT_EQ(outside.y, 100);
    EXPECT_EQ(left.y, 100);
    EXPECT_EQ(below.y, 150);
    EXPECT_EQ(alone.x, 300);
    for (CPiece* piece : pieces)
        EXPECT_EQ(piece->mark, 0u);
}
