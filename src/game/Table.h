// The table: the board's own size, chosen when a puzzle starts or a game loads and kept through
// every size change of the window, so that a smaller window never moves a piece.
#pragma once

#include <cstdint>

// Neither side of a table grows beyond this. Positions in a progress file reach ±32,768; a table
// that large would need gigabytes. At this size the back buffer and the snapshot take 64 MB each.
constexpr int32_t kLargestTableSide = 4096;

struct TableSize {
    int32_t width;
    int32_t height;
};

// The rule: each side is the largest of the view's side (so a table that fits is shown at 100 %
// and fills the window as the board always did), twice the picture's side (the picture assembled
// in one half, its pieces scattered over the other) and what the pieces on it reach; never more
// than kLargestTableSide, never less than one pixel.
TableSize ChooseTableSize(int32_t viewWidth, int32_t viewHeight, int32_t pictureWidth, int32_t pictureHeight,
                          int32_t piecesRight, int32_t piecesBottom);

// Called by the new-puzzle flow before CPuzzle::Start: sizes the display's table for the current
// picture size, so that the scatter spreads over it. False when the table could not be made
// (the board then keeps its size).
bool SetUpTableForPuzzle();

// Called once a progress file has been loaded: sizes the table for the picture and every piece
// where the file put it, pulls onto it only the pieces that lie beyond the largest table (or
// whose centre is left of or above it), then draws the board and its snapshot.
void SetUpTableForLoadedGame();

// Called when the view's size changes: chooses the table again by the same rule, so that it follows
// the view as far as the picture and the pieces allow. No piece moves: the table still reaches
// beyond every one. A window manager that settles the window's size after the game has loaded
// then leaves no scroll bars behind. True when the table changed (and was drawn); nothing changes
// while a group is held.
bool RefitTable();
