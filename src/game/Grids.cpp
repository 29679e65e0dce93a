// The offered picture sizes and piece grids.
#include "game/Grids.h"

const int32_t g_pictureWidths[7] = {512, 640, 800, 1024, 1280, 1440, 1600};

const int32_t g_pieceGrids[20][2] = {
    {4, 3},   {8, 6},   {12, 9},  {16, 12}, {20, 15}, {24, 18}, {28, 21}, {32, 24}, {36, 27}, {40, 30},
    {44, 33}, {48, 36}, {52, 39}, {56, 42}, {60, 45}, {64, 48}, {68, 51}, {72, 54}, {76, 57}, {80, 60},
};

bool IsOfferedPictureSize(int32_t width, int32_t height)
{
    for (int32_t side : g_pictureWidths) {
        // Each width is a multiple of 4, so the division loses nothing: 1600 / 4 * 3 gives 1200.
        int32_t shortSide = side / 4 * 3;
        if ((width == side && height == shortSide) || (width == shortSide && height == side))
            return true;
    }
    return false;
}

bool IsOfferedGrid(int32_t columns, int32_t rows)
{
    // Both numbers must come from one row, in either order: 4 x 3 and 3 x 4 pass, 8 x 3 does not.
    for (const int32_t* grid : g_pieceGrids)
        if ((columns == grid[0] && rows == grid[1]) || (columns == grid[1] && rows == grid[0]))
            return true;
    return false;
}
