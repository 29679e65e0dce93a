// Layout of a puzzle on the board: the scatter of new pieces, the depth shuffle and pulling groups
// back inside a board that has shrunk.
#include <algorithm>
#include <vector>

#include "game/Display.h"
#include "game/Puzzle.h"
#include "platform/Random.h"
#include "game/Settings.h"

namespace {

// The board list as a sequence of short blocks, so that taking the top piece and putting it back
// at any place costs a walk over the blocks and a shift inside one block instead of a walk over the
// whole list. The restacking moves of a 4,800-piece puzzle would otherwise take some 23 million
// steps.
class CBlockSequence {
public:
    explicit CBlockSequence(const std::vector<CPiece*>& pieces)
    {
        for (size_t start = 0; start < pieces.size(); start += kBlockSize)
            blocks.emplace_back(pieces.begin() + static_cast<std::ptrdiff_t>(start),
                                pieces.begin() + static_cast<std::ptrdiff_t>(
                                                     std::min(start + kBlockSize, pieces.size())));
    }

    CPiece* TakeFirst()
    {
        CPiece* first = blocks.front().front();
        blocks.front().erase(blocks.front().begin());
        if (blocks.front().empty())
            blocks.erase(blocks.begin());
        return first;
    }

    // Inserts piece so that it becomes the element at index (0-based); index at most the length,
    // and the sequence not empty.
    void Insert(size_t index, CPiece* piece)
    {
        size_t block = 0;
        while (block + 1 < blocks.size() && index > blocks[block].size()) {
            index -= blocks[block].size();
            ++block;
        }
        std::vector<CPiece*>& target = blocks[block];
        target.insert(target.begin() + static_cast<std::ptrdiff_t>(index), piece);
        if (target.size() >= 2 * kBlockSize) {
            std::vector<CPiece*> upper(target.begin() + kBlockSize, target.end());
            target.resize(kBlockSize);
            blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(upper));
        }
    }

    std::vector<CPiece*> Flatten() const
    {
        std::vector<CPiece*> pieces;
        for (const std::vector<CPiece*>& block : blocks)
            pieces.insert(pieces.end(), block.begin(), block.end());
        return pieces;
    }

private:
    static constexpr size_t kBlockSize = 64;
    std::vector<std::vector<CPiece*>> blocks;
};

// Shift for one axis: a centre before the board's start goes onto the edge, a centre 10 pixels or
// less from its end (or beyond it) goes 10 pixels inside. The second test wins when both hold.
int32_t InsideShift(int32_t position, int32_t size, int32_t boardSize)
{
    int32_t shift = 0;
    if (position < -(size / 2))
        shift = -(size / 2) - position;
    if (position >= boardSize - size / 2 - 10)
        shift = boardSize - size / 2 - position - 10;
    return shift;
}

}  // namespace

void CPuzzle::BuildPieces()
{
    ExtractPieces();
    ScatterPieces();
}

void CPuzzle::ScatterPieces()
{
    int32_t halfWidth = g_display.width / 2;
    std::vector<CPiece*> pieces;
    for (CPiece* piece = sentinel.next; piece; piece = piece->next) {
        piece->x = static_cast<int32_t>(RandomBelow(halfWidth, 0)) + halfWidth -
                   static_cast<int32_t>(cellWidth);
        piece->y = static_cast<int32_t>(
            RandomBelow(g_display.height - static_cast<int32_t>(cellHeight), 0));
        // Drawn also for an upright puzzle, so that the same seed places its pieces alike.
        int32_t rotation = static_cast<int32_t>(RandomBelow(4.0, 0));
        piece->rotation = uprightOnly ? 0 : rotation;
        pieces.push_back(piece);
    }
    BuildSurfaces(pieces, g_settings.pieceMode != 0);
}

void CPuzzle::ShuffleDepth()
{
    std::vector<CPiece*> pieces;
    for (CPiece* piece = sentinel.next; piece; piece = piece->next)
        pieces.push_back(piece);
    // Two pieces or fewer cannot be restacked; a list walk would run off its end.
    if (pieces.size() > 2) {
        int32_t count = columns * rows;
        CBlockSequence sequence(pieces);
        for (int32_t move = 0; move < 2 * count; ++move) {
            CPiece* top = sequence.TakeFirst();
            int32_t skip = static_cast<int32_t>(RandomBelow(count - 3, 0));
            // The piece goes right after the (skip + 2)-th of the remaining ones. A list whose
            // length disagrees with the grid ends the walk at its last piece.
            size_t index = static_cast<size_t>(std::max(skip + 2, 1));
            sequence.Insert(std::min(index, pieces.size() - 1), top);
        }
        pieces = sequence.Flatten();
    }

    CPiece* previous = &sentinel;
    for (CPiece* piece : pieces) {
        previous->next = piece;
        piece->prev = previous;
        previous = piece;
    }
    previous->next = nullptr;
    bottom = previous;
}

void CPuzzle::KeepInsideBoard()
{
    ClearMarks(&sentinel);
    std::vector<CPiece*> stack;
    for (CPiece* piece = bottom; piece && piece != &sentinel; piece = piece->prev) {
        int32_t dx = InsideShift(piece->x, piece->width, g_display.width);
        int32_t dy = InsideShift(piece->y, piece->height, g_display.height);
        if (dx == 0 && dy == 0)
            continue;
        piece->MarkGroup();
        // The marked pieces are exactly those reachable from this one, so a walk over the links
        // finds them without scanning the whole list; clearing the mark is its visited flag.
        piece->mark = 0;
        stack.push_back(piece);
        while (!stack.empty()) {
            CPiece* member = stack.back();
            stack.pop_back();
            member->x += dx;
            member->y += dy;
            for (CPiece* neighbour : member->joined)
                if (neighbour && neighbour->mark) {
                    neighbour->mark = 0;
                    stack.push_back(neighbour);
                }
        }
    }
}
