// The picture sizes and piece grids the game offers: the new-puzzle dialog lists them, and a
// progress file is refused unless it names one of them.
#pragma once

#include <cstdint>

// Landscape sizes are width x width / 4 * 3; portrait sizes the same turned upright.
extern const int32_t g_pictureWidths[7];
// Columns and rows: 4k x 3k for k = 1 to 20. Portrait pictures exchange the two.
extern const int32_t g_pieceGrids[20][2];

bool IsOfferedPictureSize(int32_t width, int32_t height);
bool IsOfferedGrid(int32_t columns, int32_t rows);
