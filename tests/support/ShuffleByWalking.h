// The depth shuffle done plainly on the list, as the reference that the fast one must match; the
// layout tests compare against it and the layout benchmark measures it.
#pragma once

#include "game/Puzzle.h"
#include "platform/Random.h"

// The restacking walk done plainly on the list: take the top piece, step from the new top k + 1
// times, insert after the piece reached.
inline void ShuffleByWalking(CPuzzle& puzzle)
{
    int32_t count = puzzle.columns * puzzle.rows;
    for (int32_t move = 0; move < 2 * count; ++move) {
        CPiece* top = puzzle.sentinel.next;
        puzzle.sentinel.next = top->next;
        top->next->prev = &puzzle.sentinel;
        int32_t skip = static_cast<int32_t>(RandomBelow(count - 3, 0));
        CPiece* after = puzzle.sentinel.next;
        for (int32_t step = 0; step < skip + 1; ++step)
            after = after->next;
        top->prev = after;
        top->next = after->next;
        if (after->next)
            after->next->prev = top;
        after->next = top;
    }
    puzzle.bottom = &puzzle.sentinel;
    while (puzzle.bottom->next)
        puzzle.bottom = puzzle.bottom->next;
}
