// The one puzzle state and the picture size.
#include "game/Puzzle.h"

#include "platform/Surface.h"

int32_t g_pictureWidth = 800;
int32_t g_pictureHeight = 600;

void UsePictureSize(int32_t width, int32_t height)
{
    g_pictureWidth = width;
    g_pictureHeight = height;
}

CPuzzle g_puzzle;

CPuzzle::CPuzzle()
{
    // An empty board's last node is the sentinel itself.
    bottom = &sentinel;
}

CPuzzle::~CPuzzle()
{
    sentinel.DeleteFollowing();
    DiscardDragGroup();
}

void CPuzzle::DiscardDragGroup()
{
    if (dragGroup) {
        // DeleteFollowing spares the node it is called on, so a temporary head in front lets the
        // grabbed piece be destroyed with the rest.
        CPiece head;
        head.next = dragGroup;
        dragGroup->prev = &head;
        head.DeleteFollowing();
    }
    dragGroup = nullptr;
    groupSurface.reset();
}

CPiece* CPuzzle::PieceById(PieceId id) const
{
    int32_t row = id >> 8;
    int32_t column = id & 0xFF;
    // The column needs its own check: with 20 columns, id 20 would otherwise give index 20, the
    // piece at row 1, column 0, whose id is 256.
    if (id < 0 || row >= rows || column >= columns)
        return nullptr;
    size_t index = static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
    return index < pieceIndex.size() ? pieceIndex[index] : nullptr;
}
