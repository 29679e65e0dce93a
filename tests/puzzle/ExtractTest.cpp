// Piece extraction: boxes, own pixels, list order and neighbour vectors.
#include <gtest/gtest.h>

#include "TestPicture.h"

namespace {

// A cut and extracted puzzle.
void Build(CPuzzle& puzzle, int32_t width, int32_t height, int32_t columns, int32_t rows, uint32_t seed)
{
    PrepareCut(puzzle, width, height, columns, rows, seed);
    puzzle.CutPicture();
    puzzle.ExtractPieces();
}

}  // namespace

// Pieces come row by row from the left, the last one is the bottom, and the top-left piece's
// box starts two transparent pixels outside the picture.
TEST(Extract, PiecesInCreationOrderWithTopLeftAtMinusTwo)
{
    CPuzzle puzzle;
    Build(puzzle, 640, 480, 12, 9, 7);
    const CPiece* first = puzzle.sentinel.next;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 0);
    EXPECT_EQ(first->prev, &puzzle.sentinel);
    EXPECT_EQ(first->x, -2);
    EXPECT_EQ(first->y, -2);
    for (int32_t i = 0; i < first->sourceWidth * 2 * 3; ++i)
        ASSERT_EQ(first->pixels[i], 0);
    ASSERT_NE(puzzle.bottom, nullptr);
    EXPECT_EQ(puzzle.bottom->id, 8 * 256 + 11);
    EXPECT_EQ(puzzle.bottom->next, nullptr);
    EXPECT_TRUE(PiecesCoverPictureOnce(puzzle));
}

// Landscape and portrait: even boxes with their margins, and every picture pixel owned by
// exactly one piece, so the opaque pixels add up to width x height.
TEST(Extract, PiecesOwnEveryPixelOnce)
{
    CPuzzle landscape;
    Build(landscape, 800, 600, 16, 12, 0xFFFFFFFFu);
    EXPECT_TRUE(PiecesCoverPictureOnce(landscape));
    CPuzzle portrait;
    Build(portrait, 600, 800, 12, 16, 3);
    EXPECT_TRUE(PiecesCoverPictureOnce(portrait));
}

// The vector to a neighbour is the negative of the neighbour's vector back, and equals the
// difference of the two box centres.
TEST(Extract, NeighbourVectorsAreAntisymmetric)
{
    CPuzzle puzzle;
    Build(puzzle, 640, 480, 12, 9, 99);
    for (const CPiece* piece = puzzle.sentinel.next; piece; piece = piece->next) {
        for (int d = Right; d <= Up; ++d) {
            const CPiece* neighbour = FindPiece(puzzle.sentinel.next, piece->id + kDirectionDelta[d]);
            if (!neighbour)
                continue;
            const Offset& there = piece->toNeighbour[d];
            const Offset& back = neighbour->toNeighbour[(d + 2) % 4];
            EXPECT_EQ(there.dx, -back.dx) << piece->id << " " << d;
            EXPECT_EQ(there.dy, -back.dy) << piece->id << " " << d;
            EXPECT_EQ(there.dx, (neighbour->x + neighbour->sourceWidth / 2) - (piece->x + piece->sourceWidth / 2));
            EXPECT_EQ(there.dy, (neighbour->y + neighbour->sourceHeight / 2) - (piece->y + piece->sourceHeight / 2));
        }
    }
}

// PieceById answers as a search of the pieces does for every id of the grid and for ids just
// beyond each edge (column -1 and columns, row -1 and rows) and far outside; the sentinel's -1
// names no piece.
TEST(Extract, PieceByIdMatchesFindPiece)
{
    CPuzzle puzzle;
    Build(puzzle, 320, 240, 8, 6, 5);
    for (int32_t r = -1; r <= puzzle.rows; ++r)
        for (int32_t c = -1; c <= puzzle.columns; ++c) {
            const PieceId id = r * 256 + c;
            EXPECT_EQ(puzzle.PieceById(id), FindPiece(puzzle.sentinel.next, id)) << r << "," << c;
        }
    for (PieceId id : {255, 256 + 255, 0x7FFF, 0x10000, -257})
        EXPECT_EQ(puzzle.PieceById(id), FindPiece(puzzle.sentinel.next, id)) << id;
    EXPECT_EQ(puzzle.PieceById(-1), nullptr);
    EXPECT_EQ(puzzle.PieceById(8), nullptr);
}
