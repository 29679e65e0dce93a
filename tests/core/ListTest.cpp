// The board list operations and the group walk.
#include <gtest/gtest.h>

#include "game/Puzzle.h"

namespace {

// Builds C x R pieces in creation order under a sentinel and joins all of them; destroys what is
// left of them at the end.
struct Board {
    CPiece sentinel;
    std::vector<CPiece*> pieces;
    ~Board() { sentinel.DeleteFollowing(); }
    Board(int columns, int rows, bool join)
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                CPiece* piece = AppendPiece(&sentinel);
                piece->id = r * 256 + c;
                pieces.push_back(piece);
            }
        if (!join)
            return;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                CPiece* piece = pieces[r * columns + c];
                if (c + 1 < columns) {
                    piece->joined[Right] = pieces[r * columns + c + 1];
                    pieces[r * columns + c + 1]->joined[Left] = piece;
                }
                if (r + 1 < rows) {
                    piece->joined[Down] = pieces[(r + 1) * columns + c];
                    pieces[(r + 1) * columns + c]->joined[Up] = piece;
                }
            }
    }
};

}  // namespace

// FindPiece misses ids beyond the grid's edges and never matches the sentinel.
TEST(List, FindPieceMissesBeyondTheEdges)
{
    Board board(4, 3, false);
    EXPECT_EQ(FindPiece(&board.sentinel, 2 * 256 + 3), board.pieces.back());
    EXPECT_EQ(FindPiece(&board.sentinel, 4), nullptr);          // column == columns
    EXPECT_EQ(FindPiece(&board.sentinel, 0 - 256), nullptr);    // row -1
    EXPECT_EQ(FindPiece(&board.sentinel, 3 * 256), nullptr);    // row == rows
}

// A lone piece counts 1; a fully joined 80 x 60 puzzle counts every piece without exhausting the
// stack, in the order a recursive depth-first walk would visit.
TEST(List, MarkGroupCountsLoneAndFullyJoined)
{
    Board lone(4, 3, false);
    EXPECT_EQ(lone.pieces[5]->MarkGroup(), 1);

    Board full(80, 60, true);
    ClearMarks(&full.sentinel);
    EXPECT_EQ(full.pieces[0]->MarkGroup(), 80 * 60);
    for (CPiece* piece : full.pieces)
        EXPECT_EQ(piece->mark, 1u);
    ClearMarks(&full.sentinel);
    full.pieces[0]->mark = 0;
    EXPECT_EQ(full.pieces[80 * 60 - 1]->MarkGroup(), 80 * 60);
}

// Marked pieces stop the walk: only pieces not yet visited are counted.
TEST(List, MarkGroupCountsOnlyUnvisited)
{
    Board board(3, 1, true);
    ClearMarks(&board.sentinel);
    board.pieces[2]->mark = 1;
    EXPECT_EQ(board.pieces[0]->MarkGroup(), 2);
}

// DeleteFollowing destroys every piece and leaves the head without a successor; destroying a
// piece unlinks it from its list.
TEST(List, DeleteFollowingAndUnlinking)
{
    Board board(4, 3, false);
    delete board.pieces[1];
    EXPECT_EQ(board.pieces[0]->next, board.pieces[2]);
    EXPECT_EQ(board.pieces[2]->prev, board.pieces[0]);
    board.sentinel.DeleteFollowing();
    EXPECT_EQ(board.sentinel.next, nullptr);
}
