// Counting the groups of the board by their joins.
#include "game/Standing.h"

#include <vector>

#include "game/Puzzle.h"

// Counts groups by flood fill: each piece not yet seen, held or on the board, starts a group, and
// a stack walk along the joins gathers the rest. Visits are kept in a local table, so the pieces'
// own marks stay untouched.
Standing TakeStanding()
{
    Standing standing;
    const size_t columns = static_cast<size_t>(g_puzzle.columns);
    const size_t count = columns * static_cast<size_t>(g_puzzle.rows);
    auto indexOf = [columns](PieceId id) {
        // The high bits of an id are the row and the low byte the column: with 12 columns, 0x0203
        // gives 2 * 12 + 3 = 27.
        return static_cast<size_t>(id >> 8) * columns + static_cast<size_t>(id & 0xFF);
    };
    std::vector<bool> seen(count, false);
    std::vector<const CPiece*> pending;
    for (CPiece* list : {g_puzzle.dragGroup, g_puzzle.sentinel.next})
        for (const CPiece* piece = list; piece; piece = piece->next) {
            size_t index = indexOf(piece->id);
            // The range test must come first, as it guards the read of seen.
            if (index >= count || seen[index])
                continue;
            ++standing.groups;
            int32_t size = 0;
            seen[index] = true;
            pending.push_back(piece);
            while (!pending.empty()) {
                const CPiece* member = pending.back();
                pending.pop_back();
                ++size;
                for (const CPiece* neighbour : member->joined) {
                    if (!neighbour)
                        continue;
                    size_t at = indexOf(neighbour->id);
                    if (at < count && !seen[at]) {
                        // Marked when pushed, not when popped, so a piece reached through two
                        // neighbours is counted once.
                        seen[at] = true;
                        pending.push_back(neighbour);
                    }
                }
            }
            if (size > standing.largestGroup)
                standing.largestGroup = size;
        }
    for (bool piece : seen)
        standing.pieces += piece ? 1 : 0;
    return standing;
}
