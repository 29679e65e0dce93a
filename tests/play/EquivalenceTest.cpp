// The neighbour-only snap search and join against the whole-board walks they replace.
#include <array>
#include <map>
#include <random>

#include "PlayFixture.h"

namespace {

// The snap search as a walk of the whole board list from the top.
bool ReferenceFindSnap(const CPiece& dragged, Offset& correction)
{
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next) {
        int32_t dx = 0;
        int32_t dy = 0;
        if (dragged.SnapOffset(*piece, g_puzzle.snapRadius, dx, dy)) {
            correction = {dx, dy};
            return true;
        }
    }
    return false;
}

void ReferenceJoinWithBoard(CPiece& dragged)
{
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next)
        dragged.TryJoin(*piece);
}

using Links = std::map<const CPiece*, std::array<CPiece*, 4>>;

Links TakeLinks(const std::vector<CPiece*>& pieces)
{
    Links links;
    for (CPiece* piece : pieces)
        std::copy(std::begin(piece->joined), std::end(piece->joined), links[piece].begin());
    return links;
}

void PutLinks(const Links& links)
{
    for (const auto& [piece, joined] : links)
        std::copy(joined.begin(), joined.end(), const_cast<CPiece*>(piece)->joined);
}

using EquivalenceTest = PlayTest;

// On random boards (pieces near their places, some exactly, mixed rotations, random stacking and
// groups, a random group held, before and after a reversal of the stack) the snap search and the
// join give exactly what the whole-board walks give.
TEST_F(EquivalenceTest, NeighbourSearchEqualsWholeBoardWalk)
{
    std::mt19937 random(20240601);
    const int32_t columns = 12;
    const int32_t rows = 9;
    int contacts = 0;
    int joins = 0;
    for (int round = 0; round < 60; ++round) {
        ClearBoard();
        g_puzzle.snapRadius = 2 + static_cast<int32_t>(random() % 16);
        std::vector<CPiece*> pieces;
        std::vector<int> order(columns * rows);
        for (int i = 0; i < columns * rows; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (int i : order) {
            int32_t column = i % columns;
            int32_t row = i / columns;
            bool exact = random() % 3 == 0;
            int32_t jitterX = exact ? 0 : static_cast<int32_t>(random() % 21) - 10;
            int32_t jitterY = exact ? 0 : static_cast<int32_t>(random() % 21) - 10;
            int32_t rotation = random() % 4 == 0 ? 1 : 0;
            pieces.push_back(AddPiece(row * 256 + column, 100 + column * kCell + jitterX,
                                      60 + row * kCell + jitterY, rotation));
        }
        SetGrid(columns, rows);
        for (CPiece* piece : pieces)
            g_puzzle.JoinWithBoard(*piece);

        CPiece* target = pieces[random() % pieces.size()];
        ASSERT_TRUE(g_puzzle.PickUp(target->CentreX(), target->CentreY()));
        // Half of the time the held group is moved exactly into place beside a board neighbour, so
        // that there is something to join; otherwise a little off.
        Offset move = {static_cast<int32_t>(random() % 7) - 3, static_cast<int32_t>(random() % 7) - 3};
        if (random() % 2 == 0)
            for (CPiece* dragged = g_puzzle.dragGroup; dragged; dragged = dragged->next)
                for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next)
                    dragged->SnapOffset(*piece, g_puzzle.snapRadius, move.dx, move.dy);
        for (CPiece* dragged = g_puzzle.dragGroup; dragged; dragged = dragged->next) {
            dragged->x += move.dx;
            dragged->y += move.dy;
        }
        for (int pass = 0; pass < 2; ++pass) {
            for (CPiece* dragged = g_puzzle.dragGroup; dragged; dragged = dragged->next) {
                Offset expected = {-99, -99};
                Offset actual = {-99, -99};
                bool expectedFound = ReferenceFindSnap(*dragged, expected);
                ASSERT_EQ(g_puzzle.FindSnap(*dragged, actual), expectedFound);
                EXPECT_EQ(actual.dx, expected.dx);
                EXPECT_EQ(actual.dy, expected.dy);
                contacts += expectedFound;

                Links before = TakeLinks(pieces);
                ReferenceJoinWithBoard(*dragged);
                Links reference = TakeLinks(pieces);
                PutLinks(before);
                g_puzzle.JoinWithBoard(*dragged);
                ASSERT_EQ(TakeLinks(pieces), reference);
                joins += reference != before;
                PutLinks(before);
            }
            g_puzzle.ReverseDepth();
        }
        g_puzzle.Drop();
    }
    // The boards must have exercised both answers.
    EXPECT_GT(contacts, 20);
    EXPECT_GT(joins, 5);
}

}  // namespace
