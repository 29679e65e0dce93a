// A piece's surface: its pixels turned by its rotation, shaded as a bevel and converted to the
// display's pixels with the colour key 0; and the clipped, keyed copy of a piece onto the board.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/Surface.h"
#include "platform/Thread.h"
#include "game/Puzzle.h"

namespace {

// Writes the source pixels, as display pixels, to their turned places: rotation 1 is a quarter
// turn clockwise on the screen, so the source's top edge becomes the right edge. A quarter turn
// converts into scratch first, so that the walk along the source's columns moves whole pixels.
void Turn(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, int32_t rotation, uint32_t* target)
{
    const size_t count = static_cast<size_t>(sourceWidth) * static_cast<size_t>(sourceHeight);
    if (rotation == 0 || rotation == 2) {
        ConvertPixels(source, count, target);
        if (rotation == 2)
            std::reverse(target, target + count);
        return;
    }
    thread_local std::vector<uint32_t> scratch;
    scratch.resize(count);
    ConvertPixels(source, count, scratch.data());
    // The turned piece is sourceHeight wide; its rows are the source's columns, walked up from
    // the bottom (clockwise) or down from the top.
    const ptrdiff_t step = rotation == 1 ? -ptrdiff_t{sourceWidth} : ptrdiff_t{sourceWidth};
    for (int32_t y = 0; y < sourceWidth; ++y) {
        const int32_t column = rotation == 1 ? y : sourceWidth - 1 - y;
        const uint32_t* pixel = scratch.data() + column + (rotation == 1 ? count - sourceWidth : 0);
        for (int32_t x = 0; x < sourceHeight; ++x, pixel += step)
            *target++ = *pixel;
    }
}

// Per channel of the three colour bytes of display pixels, with the byte masks of the channels
// that overflow (or fall below the threshold) worked out without carries between the bytes.
constexpr uint32_t kColour = 0xFFFFFF;
constexpr uint32_t kTopBits = 0x808080;

// A byte mask of 0xFF in each colour byte whose top bit is set in bits.
uint32_t Spread(uint32_t bits)
{
    bits &= kTopBits;
    return bits | (bits - (bits >> 7));
}

// Each channel plus 128, or 255 where that would overflow.
uint32_t Brighten128(uint32_t pixel)
{
    const uint32_t full = Spread(pixel);
    return (pixel + (0x808080 & ~full)) | full;
}

// Each channel plus 64, or 255 where that would overflow (from 192 up).
uint32_t Brighten64(uint32_t pixel)
{
    const uint32_t full = Spread(pixel & pixel << 1);
    return (pixel + (0x404040 & ~full)) | full;
}

// Each channel above 127 less 122, the others 8: never 0, so the outline stays opaque.
uint32_t Darken122(uint32_t pixel)
{
    const uint32_t above = Spread(pixel);
    return ((pixel & above) - (0x7A7A7A & above)) | (0x080808 & ~above & kColour);
}

// Each channel above 63 less 58, the others 8.
uint32_t Darken58(uint32_t pixel)
{
    const uint32_t above = Spread(pixel | pixel << 1);
    return ((pixel & above) - (0x3A3A3A & above)) | (0x080808 & ~above & kColour);
}

// All bits set when the pixel is opaque to the bevel (its blue is not 0), else none.
uint32_t Opaque(uint32_t pixel)
{
    return (pixel & 0xFF) != 0 ? ~0u : 0u;
}

// Lightens the top and left edges and darkens the bottom and right ones, judged by the diagonal
// neighbours; the thick look adds a second ring two pixels in. The outer two rows and columns
// are left as they are. Shading keeps every pixel's opacity, so the rows above, already shaded,
// judge as they did before. Every pixel's choice is made by masks rather than branches, so that
// the compiler makes vector code of each row.
void Bevel(uint32_t* pixels, int32_t width, int32_t height, bool thick)
{
    const ptrdiff_t diagonal = static_cast<ptrdiff_t>(width) + 1;
    const uint32_t thickMask = thick ? ~0u : 0u;
    for (int32_t y = 2; y <= height - 3; ++y) {
        uint32_t* __restrict row = pixels + static_cast<ptrdiff_t>(y) * width;
        const uint32_t* __restrict upLeft = row - diagonal;
        const uint32_t* __restrict downRight = row + diagonal;
        const uint32_t* __restrict upLeft2 = row - 2 * diagonal;
        const uint32_t* __restrict downRight2 = row + 2 * diagonal;
        for (int32_t x = 2; x <= width - 3; ++x) {
            const uint32_t pixel = row[x];
            const uint32_t opaque = Opaque(pixel);
            const uint32_t ul = Opaque(upLeft[x]);
            const uint32_t dr = Opaque(downRight[x]);
            const uint32_t ul2 = Opaque(upLeft2[x]);
            const uint32_t dr2 = Opaque(downRight2[x]);
            const uint32_t lighter = opaque & ~ul & dr;
            const uint32_t darker = opaque & ul & ~dr;
            const uint32_t inner = opaque & ul & dr & thickMask;
            const uint32_t lighter2 = inner & ~ul2 & dr2;
            const uint32_t darker2 = inner & ul2 & ~dr2;
            const uint32_t kept = ~(lighter | darker | lighter2 | darker2);
            row[x] = (pixel & kept) | (Brighten128(pixel) & lighter) | (Darken122(pixel) & darker) |
                     (Brighten64(pixel) & lighter2) | (Darken58(pixel) & darker2);
        }
    }
}

}  // namespace

void CPiece::BuildSurface(bool thick)
{
    if (ShapeSurface())
        DrawSurface(thick);
}

bool CPiece::ShapeSurface()
{
    if (!pixels || sourceWidth <= 0 || sourceHeight <= 0)
        return false;
    const bool turned = rotation == 1 || rotation == 3;
    width = turned ? sourceHeight : sourceWidth;
    height = turned ? sourceWidth : sourceHeight;
    // A surface of the same shape is written over; a piece whose surface cannot be made stays
    // without one and is skipped by every blit and every hit test.
    if (!surface || surface->Width() != width || surface->Height() != height) {
        surface = CSurface::CreateUncleared(width, height);
        if (!surface)
            return false;
        surface->SetColourKey(0);
    }
    return true;
}

void CPiece::DrawSurface(bool thick)
{
    // No rotation but the four quarters is drawn: anything else shows nothing.
    if (rotation < 0 || rotation > 3) {
        surface->Fill(0);
        return;
    }
    Turn(pixels.get(), sourceWidth, sourceHeight, rotation, surface->Pixels());
    Bevel(surface->Pixels(), width, height, thick);
}

bool CPiece::Covers(int32_t x, int32_t y) const
{
    if (!surface || x < 0 || y < 0 || x >= surface->Width() || y >= surface->Height())
        return false;
    return (surface->Pixels()[static_cast<size_t>(y) * static_cast<size_t>(surface->Width()) + x] & 0xFF) != 0;
}

void CPiece::Blit(CSurface* target, int32_t top, int32_t bottom)
{
    if (!surface || !target)
        return;
    SurfaceRect destination = {x, y, x + width, y + height};
    SurfaceRect source = {0, 0, width, height};
    // Clip to the target's rows from top to bottom, one side at a time, moving the same side of
    // the source along.
    const int32_t boardWidth = target->Width();
    top = std::max(top, 0);
    bottom = std::min(bottom, target->Height());
    if (destination.left < 0) {
        source.left -= destination.left;
        destination.left = 0;
    }
    if (destination.right > boardWidth) {
        source.right -= destination.right - boardWidth;
        destination.right = boardWidth;
    }
    if (destination.top < top) {
        source.top += top - destination.top;
        destination.top = top;
    }
    if (destination.bottom > bottom) {
        source.bottom -= destination.bottom - bottom;
        destination.bottom = bottom;
    }
    // A piece wholly outside leaves an inverted rectangle, which copies nothing.
    target->Copy(destination, *surface, source, true);
}

void BuildSurfaces(const std::vector<CPiece*>& pieces, bool thick)
{
    // The surfaces are made here, on one thread, so that they all come from the one heap the
    // pieces' other blocks come from; only the drawing is shared.
    std::vector<CPiece*> shaped;
    shaped.reserve(pieces.size());
    for (CPiece* piece : pieces)
        if (piece->ShapeSurface())
            shaped.push_back(piece);
    SplitAcrossCores(shaped.size(), [&shaped, thick](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            shaped[i]->DrawSurface(thick);
    });
}

void CPuzzle::RebuildSurfaces(bool thick)
{
    std::vector<CPiece*> pieces;
    for (CPiece* piece = sentinel.next; piece; piece = piece->next)
        pieces.push_back(piece);
    BuildSurfaces(pieces, thick);
}
