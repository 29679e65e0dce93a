// Turning the dragged group and restacking the board on hand-made pieces.
#include "PlayFixture.h"

namespace {

using TurnTest = PlayTest;

// A quarter turn of a piece of rotation 3 gives rotation 0.
TEST_F(TurnTest, QuarterTurnWrapsToZero)
{
    CPiece* piece = AddPiece(0, 100, 100, 3);
    AddPiece(0x200, 400, 400);
    SetGrid(4, 3);
    ASSERT_TRUE(g_puzzle.PickUp(110, 110));
    EXPECT_TRUE(g_puzzle.TurnOrRestack(0, 0));
    EXPECT_EQ(piece->rotation, 0);
    g_puzzle.Drop();
}

// The grab offset (5, 12) in a piece 40 wide and 30 high becomes (18, 5); the piece is then 30
// wide and 40 high.
TEST_F(TurnTest, GrabOffsetTurnsWithThePiece)
{
    CPiece* piece = AddPiece(0, 100, 100, 0, 40, 30);
    AddPiece(0x200, 400, 400);
    SetGrid(4, 3);
    ASSERT_TRUE(g_puzzle.PickUp(105, 112));
    ASSERT_EQ(g_puzzle.grabX, 5);
    ASSERT_EQ(g_puzzle.grabY, 12);
    g_puzzle.TurnOrRestack(105, 112);
    EXPECT_EQ(g_puzzle.grabX, 18);
    EXPECT_EQ(g_puzzle.grabY, 5);
    EXPECT_EQ(piece->width, 30);
    EXPECT_EQ(piece->height, 40);
    g_puzzle.Drop();
}

// Two pieces joined side by side, grabbed by the left one, turn into a joined vertical pair with
// the other piece below, each one rotation further and still exactly in place.
TEST_F(TurnTest, JoinedPairTurnsIntoAVerticalPair)
{
    CPiece* left = AddPiece(0, 200, 200);
    CPiece* right = AddPiece(1, 200 + kCell, 200);
    AddPiece(0x200, 500, 400);
    SetGrid(4, 3);
    ASSERT_TRUE(left->TryJoin(*right));
    ASSERT_TRUE(g_puzzle.PickUp(205, 210));
    ASSERT_EQ(g_puzzle.dragGroup, left);
    g_puzzle.TurnOrRestack(205, 210);
    EXPECT_EQ(left->rotation, 1);
    EXPECT_EQ(right->rotation, 1);
    EXPECT_EQ(right->CentreX(), left->CentreX());
    EXPECT_EQ(right->CentreY(), left->CentreY() + kCell);
    int32_t dx = 1;
    int32_t dy = 1;
    left->SnapOffset(*right, g_puzzle.snapRadius, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_TRUE(Joined(left, Right, right));
    g_puzzle.Drop();
}

// A right click on a transparent pixel of the top piece over an opaque pixel of a lower piece sends
// the lower piece's group to the bottom.
TEST_F(TurnTest, ClickThroughTransparencySendsTheLowerGroupBack)
{
    AddPiece(0x100, 100, 100);  // top; (100, 100) is in its transparent margin
    AddPiece(0x200, 90, 90);    // below; (100, 100) is opaque here
    AddPiece(0x300, 400, 400);
    SetGrid(4, 4);
    g_puzzle.TurnOrRestack(100, 100);
    EXPECT_EQ(BoardOrder(), (std::vector<PieceId>{0x100, 0x300, 0x200}));
    EXPECT_EQ(g_puzzle.bottom->id, 0x200);
}

// Sending a group to the bottom keeps its own order and that of the others; a group that already
// lies at the bottom stays as it is.
TEST_F(TurnTest, SendGroupToBack)
{
    CPiece* g1 = AddPiece(0, 100, 100);
    AddPiece(0x200, 300, 300);
    CPiece* g2 = AddPiece(1, 100 + kCell, 100);
    AddPiece(0x300, 400, 400);
    SetGrid(4, 4);
    ASSERT_TRUE(g1->TryJoin(*g2));
    g_puzzle.SendGroupToBack(*g2);
    EXPECT_EQ(BoardOrder(), (std::vector<PieceId>{0x200, 0x300, 0, 1}));
    EXPECT_EQ(g_puzzle.bottom, g2);

    g_puzzle.SendGroupToBack(*g1);
    EXPECT_EQ(BoardOrder(), (std::vector<PieceId>{0x200, 0x300, 0, 1}));
    EXPECT_EQ(g_puzzle.bottom, g2);
    EXPECT_EQ(g2->next, nullptr);
}

// A right click on empty board reverses the stack; a second reversal restores it.
TEST_F(TurnTest, ReversingTwiceRestoresTheOrder)
{
    AddPiece(0, 100, 100);
    AddPiece(1, 200, 100);
    AddPiece(2, 300, 100);
    SetGrid(4, 3);
    g_puzzle.TurnOrRestack(10, 10);
    EXPECT_EQ(BoardOrder(), (std::vector<PieceId>{2, 1, 0}));
    EXPECT_EQ(g_puzzle.bottom->id, 0);
    EXPECT_EQ(g_puzzle.sentinel.next->prev, &g_puzzle.sentinel);
    EXPECT_EQ(g_puzzle.bottom->next, nullptr);
    g_puzzle.TurnOrRestack(10, 10);
    EXPECT_EQ(BoardOrder(), (std::vector<PieceId>{0, 1, 2}));
    EXPECT_EQ(g_puzzle.bottom->id, 2);
}

// Reversing the stack while a group is held changes which of two neighbours in contact the group
// snaps to: the one now higher in the stack.
TEST_F(TurnTest, ReversingDuringADragChangesTheSnapWinner)
{
    AddPiece(0, 100, 100);
    AddPiece(2, 100 + 2 * kCell + 4, 100);  // 4 pixels off its place beside piece 0
    CPiece* dragged = AddPiece(1, 300, 300);
    SetGrid(3, 1);
    ASSERT_TRUE(g_puzzle.PickUp(310, 310));
    DragTo(100 + kCell + 2, 100);
    EXPECT_EQ(dragged->x, 100 + kCell);
    g_puzzle.ReverseDepth();
    DragTo(100 + kCell + 2, 100);
    EXPECT_EQ(dragged->x, 100 + kCell + 4);
    g_puzzle.Drop();
}

}  // namespace
