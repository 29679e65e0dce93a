// How far a game has come: the pieces of its largest group and how many groups are left.
#pragma once

#include <cstdint>

struct Standing {
    int32_t pieces = 0;        // every piece of the puzzle
    int32_t largestGroup = 0;  // pieces joined into the largest group (1 when none are joined)
    int32_t groups = 0;        // groups left, a loose piece counting as one
};

// The standing of the puzzle on the board, held group included; all zero on an empty board.
// Reads the joins only (no marks), so the status bar may call it at any time, during a drag too.
Standing TakeStanding();
