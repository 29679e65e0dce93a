// The board: filled with the board colour, pieces drawn bottom up; its snapshot; its colour.
#include "display/Display.h"
#include "puzzle/Puzzle.h"

void CPuzzle::DrawBoard(CSurface* target)
{
    if (!target)
        target = g_display.backBuffer.get();
    if (!target)
        return;
    target->Fill(boardColour);
    // From the bottom piece up to the sentinel, which has no surface, so that later pieces cover
    // earlier ones.
    for (CPiece* piece = bottom; piece; piece = piece->prev)
        piece->Blit(target);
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
    SurfaceRect whole = {0, 0, g_display.width, g_display.height};
    snapshot->Copy(whole, *g_display.backBuffer, whole, false);
}

void CPuzzle::ComputeBoardColour()
{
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
