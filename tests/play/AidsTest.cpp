// The play aids on hand-made pieces: the pull-in join with its highlight, the edge pieces alone,
// spreading the loose pieces and puzzles whose pieces never turn.
#include <algorithm>
#include <memory>

#include "PlayFixture.h"
#include "platform/Surface.h"

namespace {

class AidsTest : public PlayTest {
protected:
    void TearDown() override
    {
        g_settings.edgesOnly = 0;
        g_settings.ghostPicture = 0;
        g_puzzle.uprightOnly = false;
        PlayTest::TearDown();
    }

    // The board as a full redraw draws it now.
    static std::unique_ptr<CSurface> FreshBoard()
    {
        std::unique_ptr<CSurface> board = CSurface::Create(g_display.width, g_display.height);
        g_puzzle.DrawBoard(board.get());
        return board;
    }

    static bool SameAsBackBuffer(const CSurface& board)
    {
        const uint32_t* drawn = g_display.backBuffer->Pixels();
        return std::equal(board.Pixels(), board.Pixels() + board.Width() * board.Height(), drawn);
    }

    // Builds a pile: 30 loose pieces of mixed turns heaped in one corner and a joined pair in the
    // middle of the area, on a 6 x 6 grid.
    static void BuildPile(std::vector<CPiece*>& loose, std::vector<CPiece*>& group)
    {
        loose.clear();
        group.clear();
        for (int32_t index = 0; index < 30; ++index) {
            PieceId id = (index / 6) * 256 + index % 6;
            loose.push_back(AddPiece(id, 20 + (index * 7) % 13, 20 + (index * 5) % 11, index % 4));
        }
        group.push_back(AddPiece(0x500, 150, 150, 0));
        group.push_back(AddPiece(0x501, 150 + 16, 150, 0));
    }
};

struct Other {
    PieceId id;
    int32_t dx;  // off its exact place in the row that the drop completes
    int32_t dy;
    int32_t rotation;
    bool pulled;
};

struct PullCase {
    const char* what;
    int32_t columns;
    std::vector<Other> others;
};

// Piece 0 lies at (100, 100); piece 1 is dropped snapped beside it. Every other piece k of the row
// lies off its exact place (100 + k x kCell, 100) by (dx, dy): those within the snapping distance
// of their place beside the grown group are pulled there and joined, the others stay.
TEST_F(AidsTest, ADropThatJoinsPullsNearlyPlacedNeighboursIn)
{
    const PullCase cases[] = {
        {"pulled in", 3, {{2, 3, 2, 0, true}}},
        {"at the snapping distance", 3, {{2, 8, 0, 0, false}}},
        {"turned otherwise", 3, {{2, 3, 2, 1, false}}},
        {"a chain completes", 4, {{2, 5, 0, 0, true}, {3, -2, 6, 0, true}}},
        {"a joined pair follows whole", 4, {{2, 4, -3, 0, true}, {3, 4, -3, 0, true}}},
        {"not a neighbour of the group", 4, {{3, -kCell + 2, 1, 0, false}}},
    };
    for (const PullCase& test : cases) {
        SCOPED_TRACE(test.what);
        ClearBoard();
        CPiece* anchor = AddPiece(0, 100, 100);
        CPiece* dropped = AddPiece(1, 300, 300);
        std::vector<CPiece*> others;
        for (const Other& other : test.others)
            others.push_back(AddPiece(other.id, 100 + other.id * kCell + other.dx, 100 + other.dy, other.rotation));
        SetGrid(test.columns, 1);
        for (CPiece* other : others)
            g_puzzle.JoinWithBoard(*other);
        g_puzzle.DrawBoard(nullptr);
        ASSERT_TRUE(g_puzzle.PickUp(310, 310));
        DragTo(100 + kCell + 3, 100 - 2);
        g_puzzle.Drop();
        ASSERT_TRUE(Joined(anchor, Right, dropped));

        for (size_t index = 0; index < others.size(); ++index) {
            const Other& other = test.others[index];
            const CPiece* piece = others[index];
            PieceId left = other.id - 1;
            if (other.pulled) {
                EXPECT_EQ(piece->x, 100 + other.id * kCell);
                EXPECT_EQ(piece->y, 100);
                EXPECT_TRUE(Joined(g_puzzle.PieceById(left), Right, piece));
            } else {
                EXPECT_EQ(piece->x, 100 + other.id * kCell + other.dx);
                EXPECT_EQ(piece->y, 100 + other.dy);
                if (const CPiece* neighbour = g_puzzle.PieceById(left)) {
                    EXPECT_EQ(neighbour->joined[Right], nullptr);
                }
            }
        }
        // The board shows the pulled pieces where they now lie, under the highlight.
        g_puzzle.EndJoinHighlight();
        EXPECT_TRUE(SameAsBackBuffer(*FreshBoard()));
    }
}

// A drop that joins nothing pulls nothing, however near a piece lies to its place.
TEST_F(AidsTest, ADropThatJoinsNothingPullsNothing)
{
    AddPiece(0, 100, 100);
    CPiece* dropped = AddPiece(1, 300, 300);
    CPiece* near = AddPiece(2, 100 + 2 * kCell + 3, 100);
    SetGrid(3, 1);
    ASSERT_TRUE(g_puzzle.PickUp(310, 310));
    DragTo(250, 250);
    g_puzzle.Drop();
    EXPECT_EQ(dropped->joined[Left], nullptr);
    EXPECT_EQ(near->x, 100 + 2 * kCell + 3);
    EXPECT_FALSE(g_puzzle.JoinHighlighted());
}

// Pulling in the last pieces completes the puzzle at that drop.
TEST_F(AidsTest, APullThatJoinsTheLastPieceCompletes)
{
    AddPiece(0, 100, 100);
    AddPiece(1, 300, 300);
    AddPiece(2, 100 + 2 * kCell - 4, 100 + 3);
    SetGrid(3, 1);
    ASSERT_TRUE(g_puzzle.PickUp(310, 310));
    DragTo(100 + kCell + 1, 100);
    g_puzzle.Drop();
    EXPECT_EQ(shell.completions.size(), 1u);
}

// The group that just joined is tinted where it shows, a piece lying over it keeps its look, and
// once the highlight ends the board is exactly as a full redraw draws it.
TEST_F(AidsTest, TheHighlightTintsTheJoinedGroupAndLeavesNoTrace)
{
    CPiece* anchor = AddPiece(0, 100, 100);
    CPiece* dropped = AddPiece(1, 300, 300);
    AddPiece(0x101, 100, 100 + 10);  // lies over the lower half of the anchor; too far to pull
    SetGrid(2, 2);
    g_puzzle.SendGroupToBack(*anchor);
    g_puzzle.DrawBoard(nullptr);
    ASSERT_TRUE(g_puzzle.PickUp(310, 310));
    DragTo(100 + kCell, 100);
    g_puzzle.Drop();
    ASSERT_TRUE(Joined(anchor, Right, dropped));
    ASSERT_TRUE(g_puzzle.JoinHighlighted());
    std::unique_ptr<CSurface> plain = FreshBoard();
    const uint32_t* shown = g_display.backBuffer->Pixels();
    const int32_t width = g_display.width;
    auto at = [width](const uint32_t* pixels, int32_t x, int32_t y) { return pixels[y * width + x]; };
    EXPECT_NE(at(shown, 104, 104), at(plain->Pixels(), 104, 104));           // the anchor, uncovered
    EXPECT_NE(at(shown, 100 + kCell + 15, 104), at(plain->Pixels(), 100 + kCell + 15, 104));  // dropped
    EXPECT_EQ(at(shown, 104, 100 + 15), at(plain->Pixels(), 104, 100 + 15));  // the cover's own pixel
    EXPECT_EQ(at(shown, 50, 50), at(plain->Pixels(), 50, 50));

    g_puzzle.EndJoinHighlight();
    EXPECT_FALSE(g_puzzle.JoinHighlighted());
    EXPECT_TRUE(SameAsBackBuffer(*plain));
}

// Edge pieces are those of the picture's border row or column.
TEST_F(AidsTest, EdgePiecesAreThoseOnTheBorder)
{
    SetGrid(4, 3);
    const struct {
        PieceId id;
        bool edge;
    } cases[] = {{0x000, true},  {0x001, true},  {0x003, true},  {0x100, true}, {0x101, false},
                 {0x102, false}, {0x103, true},  {0x200, true},  {0x201, true}, {0x203, true}};
    for (const auto& test : cases)
        EXPECT_EQ(g_puzzle.IsEdgePiece(test.id), test.edge) << std::hex << test.id;
    SetGrid(3, 1);
    EXPECT_TRUE(g_puzzle.IsEdgePiece(1));
}

// With only the edge pieces shown, an inner piece is neither drawn nor picked up nor snapped to,
// but stays where it is; a group holding an edge piece is shown whole; switched off, all return.
TEST_F(AidsTest, OnlyEdgePiecesAreShownAndPickedUp)
{
    CPiece* inner = AddPiece(0x101, 100, 100);
    CPiece* top = AddPiece(0x002, 300, 100);
    CPiece* innerOfGroup = AddPiece(0x102, 300, 100 + kCell);
    CPiece* leftEdge = AddPiece(0x100, 500, 300);
    SetGrid(4, 4);
    ASSERT_TRUE(top->TryJoin(*innerOfGroup));
    g_settings.edgesOnly = 1;
    g_puzzle.ApplyEdgeFilter();
    EXPECT_TRUE(inner->hidden);
    EXPECT_FALSE(top->hidden);
    EXPECT_FALSE(innerOfGroup->hidden);
    EXPECT_FALSE(leftEdge->hidden);

    g_puzzle.DrawBoard(nullptr);
    EXPECT_EQ(g_display.backBuffer->Pixels()[110 * g_display.width + 110], g_puzzle.boardColour);
    EXPECT_FALSE(g_puzzle.PickUp(110, 110));
    ASSERT_TRUE(g_puzzle.PickUp(310, 100 + kCell + 10));  // the inner piece of the shown group
    EXPECT_EQ(DragOrder().size(), 2u);
    g_puzzle.Drop();

    // Dragged to its place beside the hidden piece, the edge piece neither snaps nor joins.
    ASSERT_TRUE(g_puzzle.PickUp(510, 310));
    DragTo(100 - kCell + 2, 100);
    EXPECT_EQ(leftEdge->x, 100 - kCell + 2);
    g_puzzle.Drop();
    EXPECT_EQ(leftEdge->joined[Right], nullptr);
    EXPECT_EQ(inner->x, 100);

    g_settings.edgesOnly = 0;
    g_puzzle.ApplyEdgeFilter();
    EXPECT_FALSE(inner->hidden);
    EXPECT_TRUE(g_puzzle.PickUp(112, 112));
    g_puzzle.Drop();
}

// The box of a piece, for overlap checks.
struct Box {
    int32_t left, top, right, bottom;
    bool Overlaps(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

Box BoxOf(const CPiece& piece)
{
    return {piece.x, piece.y, piece.x + piece.width, piece.y + piece.height};
}

// Spreading lays every loose piece inside the area, clear of every other loose piece and of every
// group, keeping each turn; the group stays; the same board gives the same layout.
TEST_F(AidsTest, SpreadLaysLoosePiecesOutWithoutOverlap)
{
    std::vector<CPiece*> loose;
    std::vector<CPiece*> group;
    BuildPile(loose, group);
    SetGrid(6, 6);
    ASSERT_TRUE(group[0]->TryJoin(*group[1]));
    const Rect area = {10, 20, 330, 300};
    g_puzzle.Spread(area);
    for (size_t i = 0; i < loose.size(); ++i) {
        Box box = BoxOf(*loose[i]);
        EXPECT_GE(box.left, area.left);
        EXPECT_GE(box.top, area.top);
        EXPECT_LE(box.right, area.right);
        EXPECT_LE(box.bottom, area.bottom);
        EXPECT_EQ(loose[i]->rotation, static_cast<int32_t>(i % 4));
        for (size_t j = i + 1; j < loose.size(); ++j)
            EXPECT_FALSE(box.Overlaps(BoxOf(*loose[j]))) << i << " " << j;
        for (const CPiece* member : group)
            EXPECT_FALSE(box.Overlaps(BoxOf(*member))) << i;
    }
    EXPECT_EQ(group[0]->x, 150);
    EXPECT_EQ(group[1]->x, 150 + 16);
    EXPECT_TRUE(SameAsBackBuffer(*FreshBoard()));

    std::vector<std::pair<int32_t, int32_t>> first;
    for (const CPiece* piece : loose)
        first.emplace_back(piece->x, piece->y);
    ClearBoard();
    BuildPile(loose, group);
    SetGrid(6, 6);
    ASSERT_TRUE(group[0]->TryJoin(*group[1]));
    g_puzzle.Spread(area);
    for (size_t i = 0; i < loose.size(); ++i)
        EXPECT_EQ(std::make_pair(loose[i]->x, loose[i]->y), first[i]) << i;
}

// Without room for all, every slot of the area is used and the rest are dealt over them again,
// no place holding more than one piece above another; all stay inside the area.
TEST_F(AidsTest, SpreadWithoutRoomPilesEvenly)
{
    std::vector<CPiece*> loose;
    std::vector<CPiece*> group;
    BuildPile(loose, group);
    SetGrid(6, 6);
    const Rect area = {0, 0, 70, 70};  // three slots of 20 across and down: nine places
    g_puzzle.Spread(area);
    std::vector<std::pair<int32_t, int32_t>> places;
    for (const CPiece* piece : loose) {
        Box box = BoxOf(*piece);
        EXPECT_GE(box.left, area.left);
        EXPECT_LE(box.right, area.right);
        EXPECT_LE(box.bottom, area.bottom);
        places.emplace_back(piece->CentreX(), piece->CentreY());
    }
    std::sort(places.begin(), places.end());
    size_t most = 0;
    size_t least = places.size();
    for (auto it = places.begin(); it != places.end();) {
        auto end = std::upper_bound(it, places.end(), *it);
        most = std::max(most, static_cast<size_t>(end - it));
        least = std::min(least, static_cast<size_t>(end - it));
        it = end;
    }
    EXPECT_LE(most - least, 1u);
    EXPECT_EQ(most, 4u);  // 32 pieces (the pair is loose here too) over 9 places
}

// A puzzle whose pieces never turn keeps a held group as it is under the right button and keys,
// and still restacks on the board.
TEST_F(AidsTest, UprightPuzzleNeverTurns)
{
    CPiece* piece = AddPiece(0, 100, 100);
    AddPiece(1, 300, 300);
    SetGrid(2, 1);
    g_puzzle.uprightOnly = true;
    ASSERT_TRUE(g_puzzle.PickUp(110, 110));
    g_puzzle.TurnOrRestack(110, 110);
    EXPECT_EQ(piece->rotation, 0);
    g_puzzle.Drop();
    ASSERT_EQ(g_puzzle.sentinel.next, piece);
    g_puzzle.TurnOrRestack(110, 110);
    EXPECT_EQ(g_puzzle.bottom, piece);
}

}  // namespace
