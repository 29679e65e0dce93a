// A piece's surface: its pixels turned by its rotation, shaded as a bevel and uploaded with the
// colour key 0; and the clipped, keyed copy of a piece onto the board.
#include <cstring>
#include <new>

#include "platform/Surface.h"
#include "puzzle/Puzzle.h"

namespace {

// Copies the source pixels to their turned places: rotation 1 is a quarter turn clockwise on the
// screen, so the source's top edge becomes the right edge.
void Rotate(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t rotation,
            uint8_t* target)
{
    size_t count = static_cast<size_t>(sourceWidth) * static_cast<size_t>(sourceHeight);
    if (rotation == 0) {
        std::memcpy(target, source, count * 3);
        return;
    }
    if (rotation == 2) {
        // Half a turn reverses the order of all pixels.
        for (size_t i = 0; i < count; ++i)
            std::memcpy(target + (count - 1 - i) * 3, source + i * 3, 3);
        return;
    }
    if (rotation != 1 && rotation != 3)
        return;
    // The turned piece is sourceHeight wide; a source row becomes one of its columns, walked down
    // (a quarter turn clockwise) or up from the bottom row.
    const ptrdiff_t targetRow = static_cast<ptrdiff_t>(sourceHeight) * 3;
    const ptrdiff_t step = rotation == 1 ? targetRow : -targetRow;
    for (int32_t sy = 0; sy < sourceHeight; ++sy) {
        const uint8_t* from = source + static_cast<size_t>(sy) * sourceWidth * 3;
        const size_t x = rotation == 1 ? static_cast<size_t>(sourceHeight - 1 - sy) : static_cast<size_t>(sy);
        const size_t firstRow = rotation == 1 ? 0 : static_cast<size_t>(sourceWidth - 1);
        ptrdiff_t at = static_cast<ptrdiff_t>((firstRow * static_cast<size_t>(sourceHeight) + x) * 3);
        for (int32_t sx = 0; sx < sourceWidth; ++sx, from += 3, at += step)
            std::memcpy(target + at, from, 3);
    }
}

void Brighten(uint8_t* pixel, int amount)
{
    for (int i = 0; i < 3; ++i)
        pixel[i] = pixel[i] < 256 - amount ? static_cast<uint8_t>(pixel[i] + amount) : 255;
}

// Never darker than 8 at the floor, and never 0 at all, so the outline stays opaque.
void Darken(uint8_t* pixel, int amount, int threshold)
{
    for (int i = 0; i < 3; ++i)
        pixel[i] = pixel[i] > threshold ? static_cast<uint8_t>(pixel[i] - amount) : 8;
}

// Lightens the top and left edges and darkens the bottom and right ones, judged by the diagonal
// neighbours; the thick look adds a second ring two pixels in. The outer two rows and columns
// are left as they are.
void Bevel(uint8_t* pixels, int32_t width, int32_t height, bool thick)
{
    size_t row = static_cast<size_t>(width) * 3;
    for (int32_t y = 2; y <= height - 3; ++y) {
        uint8_t* pixel = pixels + y * row + 2 * 3;
        for (int32_t x = 2; x <= width - 3; ++x, pixel += 3) {
            if (pixel[0] == 0)
                continue;
            bool upLeftOpaque = pixel[-static_cast<ptrdiff_t>(row) - 3] != 0;
            bool downRightOpaque = pixel[row + 3] != 0;
            if (!upLeftOpaque && downRightOpaque) {
                Brighten(pixel, 128);
            } else if (upLeftOpaque && !downRightOpaque) {
                Darken(pixel, 122, 127);
            } else if (upLeftOpaque && downRightOpaque && thick) {
                bool upLeft2Opaque = pixel[-2 * static_cast<ptrdiff_t>(row) - 6] != 0;
                bool downRight2Opaque = pixel[2 * row + 6] != 0;
                if (!upLeft2Opaque && downRight2Opaque)
                    Brighten(pixel, 64);
                else if (upLeft2Opaque && !downRight2Opaque)
                    Darken(pixel, 58, 63);
            }
        }
    }
}

}  // namespace

void CPiece::BuildSurface(bool thick)
{
    if (!pixels || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    surface.reset();

    bool turned = rotation == 1 || rotation == 3;
    width = turned ? sourceHeight : sourceWidth;
    height = turned ? sourceWidth : sourceHeight;
    if (!rotated) {
        // Every rotation of 0..3 writes it whole; for any other, which leaves it as it was, it is
        // zeroed, so that nothing stale shows.
        const size_t size = static_cast<size_t>(width) * height * 3;
        const bool written = rotation >= 0 && rotation <= 3;
        rotated.reset(written ? new (std::nothrow) uint8_t[size] : new (std::nothrow) uint8_t[size]());
        if (!rotated)
            return;
    }
    Rotate(pixels.get(), sourceWidth, sourceHeight, rotation, rotated.get());
    Bevel(rotated.get(), width, height, thick);

    // A piece whose surface cannot be made stays without one and is skipped by every blit.
    surface = CSurface::CreateFrom(rotated.get(), width, height);
    if (!surface)
        return;
    surface->SetColourKey(0);
}

void CPiece::Blit(CSurface* target)
{
    if (!surface || !target)
        return;
    SurfaceRect destination = {x, y, x + width, y + height};
    SurfaceRect source = {0, 0, width, height};
    // Clip to the board, the target, one side at a time, moving the same side of the source along.
    const int32_t boardWidth = target->Width();
    const int32_t boardHeight = target->Height();
    if (destination.left < 0) {
        source.left -= destination.left;
        destination.left = 0;
    }
    if (destination.right > boardWidth) {
        source.right -= destination.right - boardWidth;
        destination.right = boardWidth;
    }
    if (destination.top < 0) {
        source.top -= destination.top;
        destination.top = 0;
    }
    if (destination.bottom > boardHeight) {
        source.bottom -= destination.bottom - boardHeight;
        destination.bottom = boardHeight;
    }
    // A piece wholly outside the board leaves an inverted rectangle, which copies nothing.
    target->Copy(destination, *surface, source, true);
}

void CPuzzle::RebuildSurfaces(bool thick)
{
    for (CPiece* piece = sentinel.next; piece; piece = piece->next)
        piece->BuildSurface(thick);
}
