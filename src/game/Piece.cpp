// CPiece lifetime, the list operations and the group walk.
#include "game/Puzzle.h"

#include "platform/Surface.h"

CPiece::~CPiece()
{
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
}

int32_t CPiece::MarkGroup()
{
    // Depth first in direction order, as a recursive walk would go, but with an explicit stack so
    // that a fully joined 80 x 60 puzzle cannot exhaust the call stack. Each frame remembers the
    // next direction to try.
    struct Frame {
        CPiece* piece;
        int direction;
    };
    std::vector<Frame> stack;
    mark = 1;
    int32_t count = 1;
    stack.push_back({this, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.direction == 4) {
            stack.pop_back();
            continue;
        }
        CPiece* neighbour = top.piece->joined[top.direction++];
        if (neighbour && neighbour->mark == 0) {
            neighbour->mark = 1;
            ++count;
            stack.push_back({neighbour, 0});
        }
    }
    return count;
}

void CPiece::DeleteFollowing()
{
    CPiece* node = next;
    next = nullptr;
    while (node) {
        CPiece* following = node->next;
        node->prev = nullptr;
        node->next = nullptr;
        delete node;
        node = following;
    }
}

CPiece* AppendPiece(CPiece* start)
{
    CPiece* last = start;
    while (last->next)
        last = last->next;
    CPiece* piece = new CPiece;
    piece->prev = last;
    last->next = piece;
    return piece;
}

CPiece* FindPiece(CPiece* start, int32_t id)
{
    for (CPiece* node = start; node; node = node->next)
        if (node->id == id)
            return node;
    return nullptr;
}

void ClearMarks(CPiece* start)
{
    for (CPiece* node = start; node; node = node->next)
        node->mark = 0;
}
