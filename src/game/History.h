// Undo and redo: the board as the progress file holds it (every piece's place, turn and stacking
// place), with its joins, kept before each change of the player's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CHistory {
public:
    // One piece as a step keeps it; a board is one of these per piece in index order.
    struct PieceState {
        int32_t x;
        int32_t y;
        uint16_t depth;     // stacking place from the top, 1 for the top piece
        uint8_t rotation;
        uint8_t joins;      // bit d: joined in direction d
        bool operator==(const PieceState&) const = default;
    };
    using Board = std::vector<PieceState>;

    // The hook for any command that changes the board at once (restack, reverse, a spread):
    // called just before the change, it keeps the board as it is as one undo step and forgets
    // what could be redone. A board equal to the last step adds none.
    void Record();
    // The two halves of Record for a change that may end as no change (a drag dropped where it
    // was picked up): Begin keeps the board aside, Commit makes it a step only when the board
    // now differs from it. Called by PickUp and Drop, and around the restacking commands.
    void Begin();
    void Commit();
    // Forgets every step; called whenever the board gets a new puzzle (new, loaded, emptied).
    void Clear();

    bool CanUndo() const;
    bool CanRedo() const;
    // Puts the board back as it was before the last change (Undo) or the last undone one (Redo)
    // and draws it and its snapshot anew. False, with nothing changed, when there is no such step
    // or a group is held.
    bool Undo();
    bool Redo();

    // The board as it is now; a held group counts above the board, as a save writes it.
    static Board Take();
    // Puts a taken board back: places, turns (surfaces made again where a turn differs), the
    // stacking order and the joins. The board is not drawn.
    static void Apply(const Board& board);

private:
    void Push(Board&& board);
    bool Step(std::vector<Board>& from, std::vector<Board>& to);

    std::vector<Board> undoSteps;
    std::vector<Board> redoSteps;
    Board begun;
    bool hasBegun = false;
};

// At most this many bytes of steps are kept (about 280 steps of the largest puzzle), and never
// more than kMostHistorySteps steps; the oldest go first.
constexpr size_t kHistoryBytes = 16u << 20;
constexpr size_t kMostHistorySteps = 1000;

extern CHistory g_history;
