// Undo and redo steps of the board: taking the board and putting it back.
#include "game/History.h"

#include "game/Puzzle.h"
#include "game/Settings.h"

CHistory g_history;

namespace {

// The id holds the column in its low byte and the row above it: with 80 columns, id 515 is row 2,
// column 3, giving 2 * 80 + 3 = 163.
size_t PieceIndex(PieceId id)
{
    return static_cast<size_t>(id >> 8) * static_cast<size_t>(g_puzzle.columns) + static_cast<size_t>(id & 0xFF);
}

}  // namespace

CHistory::Board CHistory::Take()
{
    size_t count = static_cast<size_t>(g_puzzle.columns) * static_cast<size_t>(g_puzzle.rows);
    Board board(count, PieceState{});
    uint16_t depth = 0;
    // The held group is walked first and depth runs on into the board list, so two held pieces get
    // 1 and 2 and the top board piece 3.
    for (CPiece* list : {g_puzzle.dragGroup, g_puzzle.sentinel.next})
        for (CPiece* piece = list; piece; piece = piece->next) {
            size_t index = PieceIndex(piece->id);
            if (index >= count)
                continue;
            uint8_t joins = 0;
            for (int direction = 0; direction < 4; ++direction)
                if (piece->joined[direction])
                    joins |= static_cast<uint8_t>(1u << direction);
            board[index] = {piece->x, piece->y, ++depth, static_cast<uint8_t>(piece->rotation), joins};
        }
    return board;
}

void CHistory::Apply(const Board& board)
{
    std::vector<CPiece*> byDepth(board.size() + 1, nullptr);
    std::vector<CPiece*> turned;
    for (int32_t row = 0; row < g_puzzle.rows; ++row)
        for (int32_t column = 0; column < g_puzzle.columns; ++column) {
            CPiece* piece = g_puzzle.PieceById(row * 256 + column);
            const PieceState& state = board[PieceIndex(row * 256 + column)];
            // Depth 0 marks a cell for which Take met no piece. With one entry per cell, passing
            // these tests makes the depths a permutation of 1 to the board's size, so the loops
            // below find a piece in each slot they use.
            if (!piece || state.depth == 0 || state.depth > board.size() || byDepth[state.depth])
                return;  // not a board of this puzzle: nothing is changed
            byDepth[state.depth] = piece;
        }
    for (size_t index = 0; index < board.size(); ++index) {
        const PieceState& state = board[index];
        CPiece* piece = byDepth[state.depth];
        piece->x = state.x;
        piece->y = state.y;
        piece->mark = 0;
        if (piece->rotation != state.rotation) {
            piece->rotation = state.rotation;
            turned.push_back(piece);
        }
        for (int direction = 0; direction < 4; ++direction)
            piece->joined[direction] =
                (state.joins >> direction) & 1 ? g_puzzle.PieceById(piece->id + kDirectionDelta[direction]) : nullptr;
    }
    BuildSurfaces(turned, g_settings.pieceMode != 0);

    // Every piece is linked into the board list here, so no group may be held; Step refuses before
    // calling.
    CPiece* above = &g_puzzle.sentinel;
    for (size_t depth = 1; depth < byDepth.size(); ++depth) {
        above->next = byDepth[depth];
        byDepth[depth]->prev = above;
        above = byDepth[depth];
    }
    above->next = nullptr;
    g_puzzle.bottom = above;
}

void CHistory::Push(Board&& board)
{
    if (!undoSteps.empty() && undoSteps.back() == board)
        return;
    undoSteps.push_back(std::move(board));
    size_t stepBytes = undoSteps.back().size() * sizeof(PieceState);
    // An entry takes 12 bytes, so 4,800 pieces make 57,600 bytes a step and 291 steps fit; a
    // 12-piece board would allow far more and is cut to 1,000.
    size_t most = stepBytes ? kHistoryBytes / stepBytes : kMostHistorySteps;
    if (most > kMostHistorySteps)
        most = kMostHistorySteps;
    if (most < 1)
        most = 1;
    if (undoSteps.size() > most)
        undoSteps.erase(undoSteps.begin(), undoSteps.begin() + static_cast<std::ptrdiff_t>(undoSteps.size() - most));
}

void CHistory::Record()
{
    // A pending Begin is dropped, so a later Commit cannot add its older board after this one.
    hasBegun = false;
    Push(Take());
    redoSteps.clear();
}

void CHistory::Begin()
{
    begun = Take();
    hasBegun = true;
}

void CHistory::Commit()
{
    if (!hasBegun)
        return;
    hasBegun = false;
    // An unchanged board leaves redoSteps intact as well.
    if (begun == Take())
        return;
    Push(std::move(begun));
    redoSteps.clear();
}

void CHistory::Clear()
{
    undoSteps.clear();
    redoSteps.clear();
    hasBegun = false;
}

bool CHistory::CanUndo() const
{
    return !undoSteps.empty() && !g_puzzle.dragGroup;
}

bool CHistory::CanRedo() const
{
    return !redoSteps.empty() && !g_puzzle.dragGroup;
}

bool CHistory::Step(std::vector<Board>& from, std::vector<Board>& to)
{
    if (from.empty() || g_puzzle.dragGroup)
        return false;
    // The present board must be taken before Apply overwrites it. One board is added and one
    // removed, so the two lists together do not grow and need no trimming.
    to.push_back(Take());
    Apply(from.back());
    from.pop_back();
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    return true;
}

bool CHistory::Undo()
{
    return Step(undoSteps, redoSteps);
}

bool CHistory::Redo()
{
    return Step(redoSteps, undoSteps);
}
