// Building a puzzle from a picture: shared by the new-puzzle flow and by loading a progress file.
#include "game/Puzzle.h"

#include <new>

#include "platform/Surface.h"
#include "game/History.h"
#include "game/Shell.h"

const char* const kOutOfMemory = "メモリが不足しています。";

bool CPuzzle::Start(const char* path, int32_t columns, int32_t rows)
{
    try {
        Shell().ShowPreviewPicture(path);
        // The old puzzle goes whether the picture loads or not; going first, its memory takes the
        // new picture instead of adding to it.
        CutLoadedPicture(0, 0);
        if (!LoadPicture(path, g_pictureWidth, g_pictureHeight))
            return false;
        CutLoadedPicture(columns, rows);
        BuildPieces();
        ReleaseCut();
        KeepInsideBoard();
        ApplyEdgeFilter();
        return true;
    } catch (const std::bad_alloc&) {
        // Half a puzzle is no puzzle: what was made of it goes, and the shell tells the player.
        EmptyBoard();
        throw;
    }
}

void CPuzzle::EmptyBoard()
{
    CutLoadedPicture(0, 0);
    image.Discard();
}

void CPuzzle::ReleaseCut()
{
    picturePixels.reset();
    pieceMap.reset();
}

bool CPuzzle::LoadPicture(const char* path, int32_t width, int32_t height)
{
    // Never cut a picture of another size than the one the pieces are made for.
    const CDibSection* section = image.Load(path) ? image.Scale(width, height) : nullptr;
    return section && section->width == width && section->height == height;
}

void CPuzzle::CutLoadedPicture(int32_t columns, int32_t rows)
{
    // A group still held belongs to the old puzzle: it goes with the rest, without the rules of a
    // drop (no joins, no completion).
    DiscardDragGroup();
    // Steps of the old puzzle would put its pieces on the new one.
    g_history.Clear();
    sentinel.DeleteFollowing();
    ghost.reset();
    joinHighlight = {};
    bottom = &sentinel;
    pieceIndex.clear();
    this->columns = columns;
    this->rows = rows;
    if (columns == 0 || rows == 0) {
        ReleaseCut();
        return;
    }
    size_t pixelCount = static_cast<size_t>(g_pictureWidth) * static_cast<size_t>(g_pictureHeight);
    // The cut writes every byte of both.
    picturePixels = std::make_unique_for_overwrite<uint8_t[]>(pixelCount * 3);
    pieceMap = std::make_unique_for_overwrite<uint16_t[]>(pixelCount);
    CutPicture();
    // The cut keeps its own upright copy, which is all the pieces are made from: the decoded
    // picture would only add its two copies to the memory of every game.
    image.Discard();
}
