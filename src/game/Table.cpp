// The table's size rule and choosing the table for a new puzzle or a loaded game.
#include "game/Table.h"

#include <algorithm>

#include "game/Display.h"
#include "game/Puzzle.h"
#include "platform/Window.h"

namespace {

int32_t TableSide(int32_t view, int32_t picture, int32_t pieces)
{
    // 64 bits: twice a damaged picture size must not wrap.
    int64_t side = std::max({int64_t{view}, 2 * int64_t{picture}, int64_t{pieces}, int64_t{1}});
    return static_cast<int32_t>(std::min<int64_t>(side, kLargestTableSide));
}

// The view's client size, or the board's own when there is no window (the tests' boards).
void ViewSize(int32_t& width, int32_t& height)
{
    width = g_display.width;
    height = g_display.height;
    if (!g_display.window)
        return;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    g_display.window->ClientSize(clientWidth, clientHeight);
    if (clientWidth > 0 && clientHeight > 0) {
        width = clientWidth;
        height = clientHeight;
    }
}

}  // namespace

TableSize ChooseTableSize(int32_t viewWidth, int32_t viewHeight, int32_t pictureWidth, int32_t pictureHeight,
                          int32_t piecesRight, int32_t piecesBottom)
{
    return {TableSide(viewWidth, pictureWidth, piecesRight), TableSide(viewHeight, pictureHeight, piecesBottom)};
}

bool SetUpTableForPuzzle()
{
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    ViewSize(viewWidth, viewHeight);
    TableSize table = ChooseTableSize(viewWidth, viewHeight, g_pictureWidth, g_pictureHeight, 0, 0);
    return g_display.SizeTable(table.width, table.height);
}

namespace {

// The table for the board as it is: the picture and every piece where it lies. A piece stays where
// it is when its centre lies more than 10 pixels inside the right and bottom edges (the rule that
// keeps pieces on the table), so the table reaches 11 beyond it.
TableSize TableForTheBoard()
{
    int64_t right = 0;
    int64_t bottom = 0;
    for (const CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next) {
        right = std::max(right, int64_t{piece->x} + piece->width / 2 + 11);
        bottom = std::max(bottom, int64_t{piece->y} + piece->height / 2 + 11);
    }
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    ViewSize(viewWidth, viewHeight);
    return ChooseTableSize(viewWidth, viewHeight, g_pictureWidth, g_pictureHeight,
                           static_cast<int32_t>(std::min<int64_t>(right, kLargestTableSide)),
                           static_cast<int32_t>(std::min<int64_t>(bottom, kLargestTableSide)));
}

}  // namespace

void SetUpTableForLoadedGame()
{
    TableSize table = TableForTheBoard();
    g_display.SizeTable(table.width, table.height);
    g_puzzle.KeepInsideBoard();
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
}

bool RefitTable()
{
    if (!g_display.backBuffer || g_puzzle.dragGroup)
        return false;
    TableSize table = TableForTheBoard();
    if (table.width == g_display.width && table.height == g_display.height)
        return false;
    SetUpTableForLoadedGame();
    return true;
}
