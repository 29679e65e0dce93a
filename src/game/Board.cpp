// The board: filled with the board colour, pieces drawn bottom up; its snapshot; its colour.
#include <algorithm>

#include "game/Display.h"
#include "platform/Thread.h"
#include "game/Puzzle.h"
#include "game/Settings.h"

void CPuzzle::DrawBoard(CSurface* target)
{
    if (!target) {
        target = g_display.backBuffer.get();
        g_display.MarkAllChanged();
        // The whole board drawn anew shows no highlight.
        joinHighlight = {};
    }
    if (!target)
        return;
    DrawRows(*target, 0, target->Height());
}

void CPuzzle::DrawBoardRows(int32_t firstRow, int32_t endRow)
{
    CSurface* target = g_display.backBuffer.get();
    if (!target)
        return;
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, target->Height());
    if (firstRow >= endRow)
        return;
    g_display.MarkChanged({0, firstRow, target->Width(), endRow});
    DrawRows(*target, firstRow, endRow);
}

void CPuzzle::DrawRows(CSurface& target, int32_t firstRow, int32_t endRow)
{
    PrepareGhost();
    const bool withGhost = g_settings.ghostPicture && ghost;
    int32_t ghostX = 0;
    int32_t ghostY = 0;
    GhostOrigin(ghostX, ghostY);
    // Bands of rows are drawn on the machine's cores, each with every piece clipped to it: the
    // same pixels as one pass over the whole board.
    SplitAcrossCores(static_cast<size_t>(std::max(endRow - firstRow, 0)),
                     [&, this](size_t begin, size_t end) {
        const int32_t first = firstRow + static_cast<int32_t>(begin);
        const int32_t last = firstRow + static_cast<int32_t>(end);
        target.FillRows(boardColour, first, last);
        if (withGhost) {
            // The faint picture lies under every piece: its rows within this band.
            int32_t from = std::max(first, ghostY);
            int32_t to = std::min(last, ghostY + ghost->Height());
            if (from < to)
                target.Copy({ghostX, from, ghostX + ghost->Width(), to}, *ghost,
                            {0, from - ghostY, ghost->Width(), to - ghostY}, false);
        }
        // From the bottom piece up to the sentinel, which has no surface, so that later pieces
        // cover earlier ones.
        for (CPiece* piece = bottom; piece; piece = piece->prev)
            if (!piece->hidden)
                piece->Blit(&target, first, last);
    });
}

void CPuzzle::SnapshotBoard()
{
    if (!ready)
        return;
    // A snapshot of the board's size is copied over whole from the back buffer; any other (or one
    // without a back buffer to copy) is replaced, the old one freed first. Without memory for it
    // the board goes on without a snapshot.
    if (!snapshot || !g_display.backBuffer || snapshot->Width() != g_display.width ||
        snapshot->Height() != g_display.height) {
        snapshot.reset();
        snapshot = g_display.CreateOffscreenSurface(g_display.width, g_display.height);
    }
    if (!snapshot || !g_display.backBuffer)
        return;
    // In bands of rows on the machine's cores: a copy of a full board is held up by memory.
    CSurface& source = *g_display.backBuffer;
    SplitAcrossCores(static_cast<size_t>(g_display.height), [this, &source](size_t first, size_t end) {
        SurfaceRect band = {0, static_cast<int32_t>(first), g_display.width, static_cast<int32_t>(end)};
        snapshot->Copy(band, source, band, false);
    });
}

namespace {

// The other table colours as 8-bit red, green and blue, after the green of entry 0.
constexpr uint32_t kOtherBoardColours[kBoardColours - 1] = {0x1E3A66, 0x5C3D22, 0x4A4A4A};

// An 8-bit channel in the field of mask, keeping its top bits.
uint32_t Channel(uint32_t value, uint32_t mask)
{
    if (!mask)
        return 0;
    int shift = __builtin_ctz(mask);
    int bits = __builtin_popcount(mask);
    return bits >= 8 ? (value << (shift + bits - 8)) & mask : ((value >> (8 - bits)) << shift) & mask;
}

}  // namespace

void CPuzzle::ComputeBoardColour()
{
    if (g_settings.boardColour > 0 && g_settings.boardColour < kBoardColours) {
        uint32_t rgb = kOtherBoardColours[g_settings.boardColour - 1];
        SurfaceLock lock;
        const PixelFormat& format =
            g_display.backBuffer && g_display.backBuffer->Lock(lock) ? lock.format : kDisplayFormat;
        boardColour = Channel(rgb >> 16 & 0xFF, format.redMask) | Channel(rgb >> 8 & 0xFF, format.greenMask) |
                      Channel(rgb & 0xFF, format.blueMask);
        return;
    }
    SurfaceLock lock;
    if (g_display.backBuffer && g_display.backBuffer->Lock(lock)) {
        // Every bit of the green field but its top one: a dark, pure green.
        uint32_t green = lock.format.greenMask;
        boardColour = (green >> 1) & green;
        return;
    }
    // Without a lock, the top bit of the green field alone, taken from the display's format (the
    // same as choosing it by bit depth: 0x200 for 15 bits, 0x400 for 16, 0x8000 for 24 and 32).
    uint32_t green = kDisplayFormat.greenMask;
    boardColour = green & ~(green >> 1);
}
