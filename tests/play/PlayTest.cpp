// Picking up, dragging, snapping, joining and completion on hand-made pieces.
#include <algorithm>

#include "PlayFixture.h"
#include "platform/Surface.h"

namespace {

using SnapTest = PlayTest;

// Within the snapping distance the group is drawn exactly in place and the click sounds once per
// contact; at the distance itself nothing happens; with sound effects off there is no click.
TEST_F(SnapTest, SnapsStrictlyInsideTheRadiusAndClicksOncePerContact)
{
    CPiece* board = AddPiece(0, 100, 100);
    CPiece* dragged = AddPiece(1, 300, 300);
    SetGrid(2, 1);
    ASSERT_TRUE(g_puzzle.PickUp(310, 310));
    const int32_t exactX = 100 + kCell;

    DragTo(exactX + 7, 100);
    EXPECT_EQ(dragged->x, exactX);
    EXPECT_EQ(dragged->y, 100);
    EXPECT_EQ(shell.snapSounds, 1);

    DragTo(exactX, 100 - 5);
    EXPECT_EQ(dragged->y, 100);
    EXPECT_EQ(shell.snapSounds, 1);

    DragTo(exactX + 8, 100);
    EXPECT_EQ(dragged->x, exactX + 8);
    EXPECT_EQ(g_puzzle.snapSounded, 0u);

    DragTo(exactX - 7, 100);
    EXPECT_EQ(dragged->x, exactX);
    EXPECT_EQ(shell.snapSounds, 2);

    g_settings.soundEffects = 0;
    DragTo(exactX + 20, 100);
    DragTo(exactX + 3, 100);
    EXPECT_EQ(dragged->x, exactX);
    EXPECT_EQ(shell.snapSounds, 2);
    EXPECT_EQ(g_puzzle.snapSounded, 0u);

    g_puzzle.Drop();
    EXPECT_TRUE(Joined(board, Right, dragged));
}

// A puzzle of a test's own snaps by its own distance, not by that of the program's puzzle.
TEST_F(SnapTest, ALocalPuzzleSnapsByItsOwnDistance)
{
    CPuzzle local;
    CPiece* board = AppendPiece(&local.sentinel);
    CPiece* dragged = AppendPiece(board);
    for (CPiece* piece : {board, dragged}) {
        piece->width = 20;
        piece->height = 20;
        piece->y = 100;
    }
    board->id = 0;
    board->x = 100;
    board->toNeighbour[Right] = {kCell, 0};
    board->stackPlace = 1;
    dragged->id = 1;
    dragged->x = 100 + kCell + 5;
    dragged->toNeighbour[Left] = {-kCell, 0};
    local.columns = 2;
    local.rows = 1;
    local.IndexPieces();

    Offset correction = {0, 0};
    local.snapRadius = 5;
    EXPECT_FALSE(local.FindSnap(*dragged, correction));
    local.snapRadius = 6;
    ASSERT_TRUE(local.FindSnap(*dragged, correction));
    EXPECT_EQ(correction.dx, -5);
    EXPECT_EQ(correction.dy, 0);
    g_puzzle.snapRadius = 2;
    EXPECT_TRUE(local.FindSnap(*dragged, correction));
}

// Grid neighbours of different rotations neither snap nor join, even exactly in place.
TEST_F(SnapTest, DifferentRotationsNeverSnapOrJoin)
{
    CPiece* board = AddPiece(0, 100, 100, 1);
    CPiece* dragged = AddPiece(1, 300, 300, 0);
    SetGrid(2, 1);
    ASSERT_TRUE(g_puzzle.PickUp(310, 310));
    DragTo(100 + kCell + 3, 100);
    EXPECT_EQ(dragged->x, 100 + kCell + 3);
    DragTo(100 + kCell, 100);
    EXPECT_EQ(shell.snapSounds, 0);
    g_puzzle.Drop();
    EXPECT_EQ(board->joined[Right], nullptr);
    EXPECT_EQ(dragged->joined[Left], nullptr);
}

// A piece dropped exactly in the corner between two board neighbours joins both, and with them
// the piece that completes the square.
TEST_F(SnapTest, DropBesideTwoNeighboursJoinsBoth)
{
    CPiece* topLeft = AddPiece(0, 100, 100);
    CPiece* topRight = AddPiece(1, 100 + kCell, 100);
    CPiece* bottomLeft = AddPiece(256, 100, 100 + kCell);
    CPiece* dragged = AddPiece(257, 400, 300);
    SetGrid(2, 2);
    ASSERT_TRUE(g_puzzle.PickUp(410, 310));
    DragTo(100 + kCell + 2, 100 + kCell - 3);
    g_puzzle.Drop();
    EXPECT_TRUE(Joined(topRight, Down, dragged));
    EXPECT_TRUE(Joined(bottomLeft, Right, dragged));
    // The third board piece lies in place beside both: the drop that joined takes it in too.
    EXPECT_TRUE(Joined(topLeft, Right, topRight));
    EXPECT_TRUE(Joined(topLeft, Down, bottomLeft));
}

// Joining needs exactness: a group snapped beside one board piece does not join, by itself, a
// second board piece that lies one pixel off; the drop that joined pulls that piece into place
// first, and then links it.
TEST_F(SnapTest, JoiningNeedsExactness)
{
    CPiece* left = AddPiece(0, 100, 100);
    CPiece* first = AddPiece(1, 300, 300);
    CPiece* second = AddPiece(2, 300 + kCell, 300);
    CPiece* right = AddPiece(3, 100 + 3 * kCell + 1, 100);
    SetGrid(4, 1);
    ASSERT_TRUE(first->TryJoin(*second));
    ASSERT_TRUE(g_puzzle.PickUp(303, 310));  // inside first only
    ASSERT_EQ(g_puzzle.dragGroup, first);
    DragTo(100 + kCell + 4, 100);
    EXPECT_EQ(first->x, 100 + kCell);
    EXPECT_FALSE(second->TryJoin(*right));
    g_puzzle.Drop();
    EXPECT_TRUE(Joined(left, Right, first));
    EXPECT_EQ(right->x, 100 + 3 * kCell);
    EXPECT_TRUE(Joined(second, Right, right));
}

using DragTest = PlayTest;

// Picking a piece of a group lifts the whole group, grabbed piece first and the rest in reverse
// stacking order; the drop puts the group on top in that order.
TEST_F(DragTest, PickUpLiftsTheGroupAndDropPutsItOnTop)
{
    AddPiece(0x300, 20, 20);        // X, unjoined
    CPiece* g1 = AddPiece(0, 200, 200);
    AddPiece(0x301, 40, 300);       // Y, unjoined
    CPiece* g2 = AddPiece(1, 200 + kCell, 200);
    CPiece* g3 = AddPiece(2, 200 + 2 * kCell, 200);
    SetGrid(4, 4);
    ASSERT_TRUE(g1->TryJoin(*g2));
    ASSERT_TRUE(g2->TryJoin(*g3));

    ASSERT_TRUE(g_puzzle.PickUp(205, 210));  // inside g1 only
    ASSERT_EQ(g_puzzle.dragGroup, g1);
    EXPECT_EQ(DragOrder(), (std::vector<PieceId>{0, 2, 1}));
    EXPECT_EQ(BoardOrder(), (std::vector<PieceId>{0x300, 0x301}));
    EXPECT_EQ(g_puzzle.bottom->id, 0x301);

    g_puzzle.Drop();
    EXPECT_EQ(BoardOrder(), (std::vector<PieceId>{0, 2, 1, 0x300, 0x301}));
    EXPECT_EQ(g_puzzle.bottom->id, 0x301);
    EXPECT_EQ(g_puzzle.sentinel.next->prev, &g_puzzle.sentinel);
    EXPECT_EQ(g_puzzle.dragGroup, nullptr);
}

// A press on empty board or on a transparent margin picks nothing.
TEST_F(DragTest, PressOnNothingPicksNothing)
{
    AddPiece(0, 100, 100);
    SetGrid(1, 1);
    EXPECT_FALSE(g_puzzle.PickUp(50, 50));
    EXPECT_FALSE(g_puzzle.PickUp(101, 101));
    EXPECT_EQ(g_puzzle.dragGroup, nullptr);
    EXPECT_EQ(BoardOrder().size(), 1u);
}

// Dragged towards each edge, the group stops when its outermost centre reaches that edge.
TEST_F(DragTest, GroupStopsAtTheFourEdges)
{
    CPiece* a = AddPiece(0, 200, 200);
    CPiece* b = AddPiece(1, 200 + kCell, 200);
    AddPiece(0x200, 600, 400);  // keeps the grid from being complete
    SetGrid(4, 3);
    ASSERT_TRUE(a->TryJoin(*b));
    ASSERT_TRUE(g_puzzle.PickUp(210, 210));

    DragTo(-500, -500);
    EXPECT_EQ(a->CentreX(), 0);
    EXPECT_EQ(a->CentreY(), 0);
    EXPECT_EQ(b->CentreX(), kCell);

    DragTo(5000, 5000);
    EXPECT_EQ(b->CentreX(), 640);
    EXPECT_EQ(b->CentreY(), 480);
    EXPECT_EQ(a->CentreX(), 640 - kCell);
    g_puzzle.Drop();
}

// Lifting a group that holds every piece empties the board list (bottom at the sentinel); the drop
// makes the group the whole board list again.
TEST_F(DragTest, LiftingTheWholePuzzleEmptiesTheBoardList)
{
    CPiece* a = AddPiece(0, 200, 200);
    CPiece* b = AddPiece(1, 200 + kCell, 200);
    SetGrid(2, 1);
    ASSERT_TRUE(a->TryJoin(*b));
    ASSERT_TRUE(g_puzzle.PickUp(225, 210));  // inside b only
    EXPECT_EQ(g_puzzle.sentinel.next, nullptr);
    EXPECT_EQ(g_puzzle.bottom, &g_puzzle.sentinel);
    g_puzzle.Drop();
    EXPECT_EQ(BoardOrder(), (std::vector<PieceId>{1, 0}));
    EXPECT_EQ(g_puzzle.bottom, a);
    EXPECT_EQ(a->next, nullptr);
}

// The drop that joins the last pieces shows the completion dialog once, with the start time;
// dropping the finished puzzle again shows nothing.
TEST_F(DragTest, CompletionRunsOnce)
{
    shell.document.pictureName = "sea.bmp";
    shell.document.picturePath = "/pictures/sea.bmp";
    shell.document.startTime = 1234;
    AddPiece(0, 100, 100);
    AddPiece(1, 300, 300);
    SetGrid(2, 1);
    ASSERT_TRUE(g_puzzle.PickUp(310, 310));
    DragTo(100 + kCell + 1, 101);
    g_puzzle.Drop();
    ASSERT_EQ(shell.completions.size(), 1u);
    EXPECT_EQ(shell.completions[0].savedPicture, "");
    EXPECT_EQ(shell.completions[0].startTime, 1234);
    EXPECT_EQ(shell.document.completed, 1u);

    ASSERT_TRUE(g_puzzle.PickUp(110, 110));
    g_puzzle.Drop();
    EXPECT_EQ(shell.completions.size(), 1u);
}

// A cipher puzzle whose file cannot be read still shows the dialog, naming no saved file.
TEST_F(DragTest, CompletionOfAnUnreadableCipherPuzzleNamesNoFile)
{
    shell.document.pictureName = "gift.kld";
    shell.document.picturePath = "/nonexistent/gift.kld";
    AddPiece(0, 100, 100);
    SetGrid(1, 1);
    ASSERT_TRUE(g_puzzle.PickUp(110, 110));
    g_puzzle.Drop();
    ASSERT_EQ(shell.completions.size(), 1u);
    EXPECT_EQ(shell.completions[0].savedPicture, "");
}

// Each frame erases the group from where it was and draws it where it is now, also on a board
// whose snapshot could not be made.
TEST_F(DragTest, FrameRestoresTheBoardUnderTheGroup)
{
    for (bool withSnapshot : {true, false}) {
        SCOPED_TRACE(withSnapshot ? "with snapshot" : "without snapshot");
        ClearBoard();
        AddPiece(0, 100, 100);
        AddPiece(0x200, 400, 400);
        SetGrid(4, 3);
        g_puzzle.DrawBoard(nullptr);
        g_puzzle.SnapshotBoard();
        if (!withSnapshot) {
            g_puzzle.snapshot.reset();
        }
        const CSurface& back = *g_display.backBuffer;
        uint32_t boardPixel = back.Pixels()[50 * 640 + 50];
        uint32_t piecePixel = back.Pixels()[110 * 640 + 110];
        ASSERT_NE(boardPixel, piecePixel);

        ASSERT_TRUE(g_puzzle.PickUp(110, 110));
        EXPECT_EQ(back.Pixels()[110 * 640 + 110], piecePixel);  // the group stays until it moves
        DragTo(200, 200);
        EXPECT_EQ(back.Pixels()[110 * 640 + 110], boardPixel);
        EXPECT_EQ(back.Pixels()[210 * 640 + 210], piecePixel);
        g_puzzle.Drop();
    }
}

// A frame draws the group exactly as blitting its pieces one by one in drag-list order would, with
// overlapping pieces and part of the group beyond the board's edge.
TEST_F(DragTest, FrameDrawsTheGroupAsItsPiecesBlittedInOrder)
{
    CPiece* a = AddPiece(0, 200, 200, 0, 28, 28);
    CPiece* b = AddPiece(1, 200 + kCell, 200, 0, 28, 28);
    CPiece* c = AddPiece(256, 200, 200 + kCell, 0, 28, 28);
    AddPiece(0x200, 210, 230);
    SetGrid(4, 3);
    ASSERT_TRUE(a->TryJoin(*b));
    ASSERT_TRUE(a->TryJoin(*c));
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    ASSERT_TRUE(g_puzzle.PickUp(225, 205));  // a, the top piece, where it overlaps b
    for (int32_t x : {150, -20}) {
        DragTo(x, 7);
        std::unique_ptr<CSurface> reference = CSurface::Create(640, 480);
        ASSERT_TRUE(reference->Copy({0, 0, 640, 480}, *g_puzzle.snapshot, {0, 0, 640, 480}, false));
        for (CPiece* piece = g_puzzle.dragGroup; piece; piece = piece->next)
            piece->Blit(reference.get());
        const uint32_t* drawn = g_display.backBuffer->Pixels();
        EXPECT_TRUE(std::equal(reference->Pixels(), reference->Pixels() + 640 * 480, drawn));
    }
    g_puzzle.Drop();
}

}  // namespace
