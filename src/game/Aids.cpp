// Play aids beside the rules: only the edge pieces shown, the loose pieces spread out, the faint
// picture under the pieces and the highlight of a group that just joined.
#include <algorithm>
#include <vector>

#include "game/Display.h"
#include "game/History.h"
#include "game/Puzzle.h"
#include "game/Settings.h"

namespace {

// How far a highlighted pixel goes towards white, in eighths.
constexpr uint32_t kTintEighths = 3;
// How much of the picture the faint copy shows over the board colour, in eighths.
constexpr uint32_t kGhostEighths = 2;

uint32_t Blend(uint32_t under, uint32_t over, uint32_t eighths)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t a = (under >> shift) & 0xFF;
        uint32_t b = (over >> shift) & 0xFF;
        result |= ((a * (8 - eighths) + b * eighths) / 8) << shift;
    }
    return result;
}

// A piece joined to none.
bool IsLoose(const CPiece& piece)
{
    return !piece.joined[Right] && !piece.joined[Down] && !piece.joined[Left] && !piece.joined[Up];
}

}  // namespace

bool CPuzzle::IsEdgePiece(PieceId id) const
{
    int32_t row = id >> 8;
    int32_t column = id & 0xFF;
    return row == 0 || column == 0 || row == rows - 1 || column == columns - 1;
}

void CPuzzle::ApplyEdgeFilter()
{
    // A group is shown when it holds an edge piece: hiding part of a group would tear it apart.
    for (CPiece* piece : pieceIndex)
        if (piece)
            piece->hidden = g_settings.edgesOnly != 0;
    if (!g_settings.edgesOnly)
        return;
    std::vector<CPiece*> stack;
    for (CPiece* piece : pieceIndex) {
        if (!piece || !piece->hidden || !IsEdgePiece(piece->id))
            continue;
        piece->hidden = false;
        stack.push_back(piece);
        while (!stack.empty()) {
            CPiece* member = stack.back();
            stack.pop_back();
            for (CPiece* neighbour : member->joined)
                if (neighbour && neighbour->hidden) {
                    neighbour->hidden = false;
                    stack.push_back(neighbour);
                }
        }
    }
}

void CPuzzle::Spread(const Rect& area)
{
    if (dragGroup)
        return;
    const Rect room = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, g_display.width),
                       std::min(area.bottom, g_display.height)};
    std::vector<CPiece*> loose;
    int32_t slotWidth = 0;
    int32_t slotHeight = 0;
    for (CPiece* piece = sentinel.next; piece; piece = piece->next) {
        if (!IsLoose(*piece) || piece->hidden)
            continue;
        loose.push_back(piece);
        slotWidth = std::max(slotWidth, piece->width);
        slotHeight = std::max(slotHeight, piece->height);
    }
    if (loose.empty() || slotWidth <= 0 || slotHeight <= 0)
        return;
    const int32_t across = (room.right - room.left) / slotWidth;
    const int32_t down = (room.bottom - room.top) / slotHeight;
    if (across <= 0 || down <= 0)
        return;
    // The slots fill the room, centred in it; a slot under any shown group's piece is taken.
    const int32_t left = room.left + (room.right - room.left - across * slotWidth) / 2;
    const int32_t top = room.top + (room.bottom - room.top - down * slotHeight) / 2;
    std::vector<bool> taken(static_cast<size_t>(across) * static_cast<size_t>(down), false);
    for (const CPiece* piece = sentinel.next; piece; piece = piece->next) {
        if (IsLoose(*piece) || piece->hidden)
            continue;
        // The box clipped to the slots, then the slots it touches.
        const int32_t boxLeft = std::max(piece->x, left);
        const int32_t boxTop = std::max(piece->y, top);
        const int32_t boxRight = std::min(piece->x + piece->width, left + across * slotWidth);
        const int32_t boxBottom = std::min(piece->y + piece->height, top + down * slotHeight);
        if (boxLeft >= boxRight || boxTop >= boxBottom)
            continue;
        const int32_t firstColumn = (boxLeft - left) / slotWidth;
        const int32_t lastColumn = (boxRight - 1 - left) / slotWidth;
        const int32_t firstRow = (boxTop - top) / slotHeight;
        const int32_t lastRow = (boxBottom - 1 - top) / slotHeight;
        for (int32_t row = firstRow; row <= lastRow; ++row)
            for (int32_t column = firstColumn; column <= lastColumn; ++column)
                taken[static_cast<size_t>(row) * static_cast<size_t>(across) + static_cast<size_t>(column)] = true;
    }
    std::vector<size_t> places;
    for (size_t slot = 0; slot < taken.size(); ++slot)
        if (!taken[slot])
            places.push_back(slot);
    // With groups over every slot the pieces go over the groups rather than nowhere.
    if (places.empty())
        for (size_t slot = 0; slot < taken.size(); ++slot)
            places.push_back(slot);
    // One undo step, and none when every piece already lay in its slot.
    g_history.Begin();
    for (size_t index = 0; index < loose.size(); ++index) {
        CPiece& piece = *loose[index];
        size_t slot = places[index % places.size()];
        int32_t column = static_cast<int32_t>(slot % static_cast<size_t>(across));
        int32_t row = static_cast<int32_t>(slot / static_cast<size_t>(across));
        piece.x = left + column * slotWidth + (slotWidth - piece.width) / 2;
        piece.y = top + row * slotHeight + (slotHeight - piece.height) / 2;
    }
    g_history.Commit();
    DrawBoard(nullptr);
}

void CPuzzle::HighlightGroup(const std::vector<CPiece*>& members)
{
    CSurface* board = g_display.backBuffer.get();
    if (!board)
        return;
    Rect area = {0, 0, 0, 0};
    uint32_t* pixels = board->Pixels();
    const int32_t width = board->Width();
    const int32_t height = board->Height();
    for (const CPiece* piece : members) {
        if (!piece->surface || piece->hidden)
            continue;
        const uint32_t* own = piece->surface->Pixels();
        const size_t pitch = static_cast<size_t>(piece->surface->Width());
        const int32_t top = std::max(piece->y, 0);
        const int32_t bottom = std::min(piece->y + piece->height, height);
        const int32_t left = std::max(piece->x, 0);
        const int32_t right = std::min(piece->x + piece->width, width);
        if (left >= right || top >= bottom)
            continue;
        // Only where the piece itself shows: a piece lying over it keeps its own look.
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) {
                uint32_t colour = own[static_cast<size_t>(y - piece->y) * pitch +
                                      static_cast<size_t>(x - piece->x)];
                uint32_t& shown = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                if (colour != 0 && shown == colour)
                    shown = Blend(colour, 0xFFFFFF, kTintEighths);
            }
        area = area.right > area.left ? Rect{std::min(area.left, left), std::min(area.top, top),
                                             std::max(area.right, right), std::max(area.bottom, bottom)}
                                       : Rect{left, top, right, bottom};
    }
    joinHighlight = area;
    if (area.right > area.left)
        g_display.MarkChanged({area.left, area.top, area.right, area.bottom});
}

void CPuzzle::EndJoinHighlight()
{
    if (!JoinHighlighted())
        return;
    Rect area = joinHighlight;
    joinHighlight = {};
    DrawBoardRows(area.top, area.bottom);
}

void CPuzzle::GhostOrigin(int32_t& x, int32_t& y) const
{
    // The left half of the smallest table, the half the scatter leaves free, the picture centred
    // in its height: a place that no later size of the window moves.
    x = 0;
    y = g_pictureHeight / 2;
}

void CPuzzle::PrepareGhost()
{
    if (!g_settings.ghostPicture || pieceIndex.empty() || (ghost && ghostColour == boardColour))
        return;
    ghost = CSurface::Create(g_pictureWidth, g_pictureHeight);
    if (!ghost)
        return;
    ghost->Fill(boardColour);
    ghostColour = boardColour;
    // The pieces' own pixels, at their places in the solved picture, make the picture again.
    uint32_t* target = ghost->Pixels();
    std::vector<uint32_t> row;
    for (const CPiece* piece : pieceIndex) {
        if (!piece || !piece->pixels)
            continue;
        row.resize(static_cast<size_t>(piece->sourceWidth));
        for (int32_t v = 0; v < piece->sourceHeight; ++v) {
            int32_t y = piece->homeY + v;
            if (y < 0 || y >= g_pictureHeight)
                continue;
            ConvertPixels(piece->pixels.get() + static_cast<size_t>(v) * static_cast<size_t>(piece->sourceWidth) * 3,
                          row.size(), row.data());
            for (int32_t u = 0; u < piece->sourceWidth; ++u) {
                int32_t x = piece->homeX + u;
                if (row[static_cast<size_t>(u)] != 0 && x >= 0 && x < g_pictureWidth)
                    target[static_cast<size_t>(y) * static_cast<size_t>(g_pictureWidth) + static_cast<size_t>(x)] =
                        Blend(boardColour, row[static_cast<size_t>(u)], kGhostEighths);
            }
        }
    }
}
