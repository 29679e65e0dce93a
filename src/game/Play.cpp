// The rules of play with the left button: picking up a group, dragging it, snapping, joining and
// the completion flow.
#include "game/Puzzle.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/Display.h"
#include "game/History.h"
#include "image/Kld.h"
#include "platform/Surface.h"
#include "game/Settings.h"
#include "game/Shell.h"

namespace {

// The direction from the piece `from` to its grid neighbour `to`, or -1 when they are no
// neighbours. Columns stop at 80, so a difference of 1 never wraps into another row.
int NeighbourDirection(PieceId from, PieceId to)
{
    switch (from - to) {
    case -1:
        return Right;
    case -256:
        return Down;
    case 1:
        return Left;
    case 256:
        return Up;
    default:
        return -1;
    }
}

}  // namespace

bool CPiece::SnapOffset(const CPiece& other, int32_t radius, int32_t& dx, int32_t& dy) const
{
    if (rotation != other.rotation)
        return false;
    int direction = NeighbourDirection(id, other.id);
    if (direction < 0)
        return false;
    const Offset& vector = toNeighbour[direction];
    int32_t cosine = kQuarterCos[rotation];
    int32_t sine = kQuarterSin[rotation];
    int32_t expectedX = vector.dx * cosine + vector.dy * sine;
    int32_t expectedY = -vector.dx * sine + vector.dy * cosine;
    dx = other.CentreX() - CentreX() - expectedX;
    dy = other.CentreY() - CentreY() - expectedY;
    // 64 bits: pieces loaded from a file may lie up to 16 bits apart, whose square overflows 32.
    int64_t distance = int64_t{dx} * dx + int64_t{dy} * dy;
    return distance < int64_t{radius} * radius;
}

bool CPiece::TryJoin(CPiece& other)
{
    // Exactly in place is snap contact within a radius of one pixel.
    int32_t dx = 0;
    int32_t dy = 0;
    if (!SnapOffset(other, 1, dx, dy))
        return false;
    int direction = NeighbourDirection(id, other.id);
    joined[direction] = &other;
    other.joined[(direction + 2) % 4] = this;
    return true;
}

void CPuzzle::IndexPieces()
{
    size_t width = static_cast<size_t>(columns);
    pieceIndex.assign(width * static_cast<size_t>(rows), nullptr);
    for (CPiece* list : {sentinel.next, dragGroup})
        for (CPiece* piece = list; piece; piece = piece->next) {
            int32_t row = piece->id >> 8;
            int32_t column = piece->id & 0xFF;
            if (piece->id >= 0 && row < rows && column < columns)
                pieceIndex[static_cast<size_t>(row) * width + static_cast<size_t>(column)] = piece;
        }
}

void CPuzzle::Tick()
{
    if (!ready || Shell().IsMainWindowMinimised() || !g_display.active)
        return;
    UpdateDrag();
    g_display.Present();
}

void CPuzzle::UpdateDrag()
{
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    Shell().CursorPosition(cursorX, cursorY);
    if (dragGroup) {
        RestoreUnderGroup();
        MoveGroup(cursorX, cursorY);
    } else {
        snapSounded = 0;
    }
}

void CPuzzle::RestoreUnderGroup()
{
    if (!g_display.backBuffer)
        return;
    // Without a snapshot (it could not be made) the board under the group is drawn anew: slower,
    // but the group leaves no trail.
    if (!snapshot) {
        DrawBoard(nullptr);
        return;
    }
    SurfaceRect area = {groupBounds.left + dragGroup->x, groupBounds.top + dragGroup->y,
                        groupBounds.right + dragGroup->x, groupBounds.bottom + dragGroup->y};
    if (area.left < 0)
        area.left = 0;
    if (area.top < 0)
        area.top = 0;
    if (area.right > g_display.width)
        area.right = g_display.width;
    if (area.bottom > g_display.height)
        area.bottom = g_display.height;
    g_display.backBuffer->Copy(area, *snapshot, area, false);
    g_display.MarkChanged(area);
}

void CPuzzle::MoveGroup(int32_t cursorX, int32_t cursorY)
{
    ShiftGroup(cursorX - dragGroup->x - grabX, cursorY - dragGroup->y - grabY);

    Offset correction = {0, 0};
    bool contact = false;
    for (CPiece* piece = dragGroup; piece && !contact; piece = piece->next)
        contact = FindSnap(*piece, correction);

    if (contact && g_settings.soundEffects) {
        if (!snapSounded)
            Shell().PlaySnapSound();
        snapSounded = 1;
    } else {
        snapSounded = 0;
    }

    for (CPiece* piece = dragGroup; piece; piece = piece->next) {
        piece->x += correction.dx;
        piece->y += correction.dy;
        if (!groupSurface)
            piece->Blit(g_display.backBuffer.get());
    }
    g_display.MarkChanged({groupBounds.left + dragGroup->x, groupBounds.top + dragGroup->y,
                           groupBounds.right + dragGroup->x, groupBounds.bottom + dragGroup->y});
    // The composed group gives the same pixels as the pieces blitted one by one in this order.
    if (groupSurface && g_display.backBuffer) {
        int32_t left = dragGroup->x + groupBounds.left;
        int32_t top = dragGroup->y + groupBounds.top;
        SurfaceRect source = {0, 0, groupSurface->Width(), groupSurface->Height()};
        SurfaceRect destination = {left, top, left + source.right, top + source.bottom};
        g_display.backBuffer->Copy(destination, *groupSurface, source, true);
    }
}

void CPuzzle::ShiftGroup(int32_t dx, int32_t dy)
{
    // Keep every centre on the board; once a push is chosen, later pieces only strengthen it.
    int32_t pushX = 0;
    int32_t pushY = 0;
    for (CPiece* piece = dragGroup; piece; piece = piece->next) {
        piece->x += dx;
        piece->y += dy;
        int32_t centreX = piece->CentreX();
        int32_t centreY = piece->CentreY();
        if (pushX >= 0 && centreX + pushX < 0)
            pushX = -centreX;
        if (pushX <= 0 && centreX + pushX > g_display.width)
            pushX = g_display.width - centreX;
        if (pushY >= 0 && centreY + pushY < 0)
            pushY = -centreY;
        if (pushY <= 0 && centreY + pushY > g_display.height)
            pushY = g_display.height - centreY;
    }
    for (CPiece* piece = dragGroup; piece; piece = piece->next) {
        piece->x += pushX;
        piece->y += pushY;
    }
}

bool CPuzzle::FindSnap(const CPiece& dragged, Offset& correction)
{
    // Only the four grid neighbours can be in contact. Of those on the board, the one a walk from
    // the top of the board list would meet first wins: the smallest stacking place.
    const CPiece* found = nullptr;
    Offset offset = {0, 0};
    for (int direction = 0; direction < 4; ++direction) {
        const CPiece* neighbour = PieceById(dragged.id + kDirectionDelta[direction]);
        if (!neighbour || neighbour->stackPlace == 0 || neighbour->hidden)
            continue;
        if (found && found->stackPlace < neighbour->stackPlace)
            continue;
        int32_t dx = 0;
        int32_t dy = 0;
        if (dragged.SnapOffset(*neighbour, snapRadius, dx, dy)) {
            found = neighbour;
            offset = {dx, dy};
        }
    }
    if (!found)
        return false;
    correction = offset;
    return true;
}

bool CPuzzle::JoinWithBoard(CPiece& piece)
{
    // Only grid neighbours can join, and linking an existing pair again changes nothing, so
    // trying the four neighbours that lie on the board is the same as trying the whole board.
    // While nothing is dragged every piece is on the board. A hidden piece is not there to the
    // player, so nothing joins it.
    bool linked = false;
    for (int direction = 0; direction < 4; ++direction) {
        CPiece* neighbour = PieceById(piece.id + kDirectionDelta[direction]);
        if (!neighbour || (dragGroup && neighbour->stackPlace == 0) || neighbour->hidden)
            continue;
        bool before = piece.joined[direction] == neighbour;
        if (piece.TryJoin(*neighbour) && !before)
            linked = true;
    }
    return linked;
}

namespace {

// Adds to members, from index from on, every unmarked piece linked to one of them, marking it.
void GrowGroup(std::vector<CPiece*>& members, size_t from)
{
    for (size_t index = from; index < members.size(); ++index)
        for (CPiece* neighbour : members[index]->joined)
            if (neighbour && !neighbour->mark) {
                neighbour->mark = 1;
                members.push_back(neighbour);
            }
}

void AddBox(Rect& area, const CPiece& piece)
{
    if (area.right <= area.left) {
        area = {piece.x, piece.y, piece.x + piece.width, piece.y + piece.height};
        return;
    }
    area = {std::min(area.left, piece.x), std::min(area.top, piece.y),
            std::max(area.right, piece.x + piece.width), std::max(area.bottom, piece.y + piece.height)};
}

}  // namespace

std::vector<CPiece*> CPuzzle::PullInNeighbours(CPiece& dropped, Rect& moved)
{
    ClearMarks(&sentinel);
    dropped.mark = 1;
    std::vector<CPiece*> members = {&dropped};
    GrowGroup(members, 0);
    // Both groups are rigid, so every pair of neighbours between them asks for the same move.
    for (size_t index = 0; index < members.size(); ++index)
        for (int direction = 0; direction < 4; ++direction) {
            CPiece* neighbour = PieceById(members[index]->id + kDirectionDelta[direction]);
            int32_t dx = 0;
            int32_t dy = 0;
            if (!neighbour || neighbour->mark || neighbour->hidden ||
                !neighbour->SnapOffset(*members[index], snapRadius, dx, dy))
                continue;
            size_t first = members.size();
            neighbour->mark = 1;
            members.push_back(neighbour);
            GrowGroup(members, first);
            for (size_t pulled = first; pulled < members.size(); ++pulled) {
                CPiece& piece = *members[pulled];
                AddBox(moved, piece);
                piece.x += dx;
                piece.y += dy;
                AddBox(moved, piece);
            }
            size_t end = members.size();
            for (size_t pulled = first; pulled < end; ++pulled)
                JoinWithBoard(*members[pulled]);
            // Groups that already lay exactly in place beside the pulled one are now linked too.
            GrowGroup(members, first);
        }
    return members;
}

CPiece* CPuzzle::HitTest(int32_t x, int32_t y)
{
    for (CPiece* piece = sentinel.next; piece; piece = piece->next) {
        if (piece->hidden || x < piece->x || x >= piece->x + piece->width || y < piece->y ||
            y >= piece->y + piece->height)
            continue;
        grabX = x - piece->x;
        grabY = y - piece->y;
        if (piece->Covers(grabX, grabY))
            return piece;
    }
    return nullptr;
}

bool CPuzzle::PickUp(int32_t x, int32_t y)
{
    // A drag that was never ended would leave its group outside both lists.
    if (dragGroup)
        Drop();
    CPiece* grabbed = HitTest(x, y);
    if (!grabbed)
        return false;
    // The snapshot and the frames start from the board as it is drawn without a highlight.
    EndJoinHighlight();
    g_history.Begin();
    ClearMarks(&sentinel);
    grabbed->MarkGroup();

    if (grabbed == bottom)
        bottom = grabbed->prev;
    grabbed->prev->next = grabbed->next;
    if (grabbed->next)
        grabbed->next->prev = grabbed->prev;
    grabbed->prev = nullptr;
    grabbed->next = nullptr;
    grabbed->stackPlace = 0;
    dragGroup = grabbed;

    GatherGroup(*grabbed);
    if (snapshot)  // a null target would mean the back buffer
        DrawBoard(snapshot.get());
    ComputeGroupBounds();
    ComposeGroup();
    return true;
}

void CPuzzle::GatherGroup(CPiece& grabbed)
{
    // One walk down the board list moves the marked pieces behind the grabbed one (so they end in
    // reverse stacking order) and numbers the pieces that stay.
    CPiece* last = &sentinel;
    uint32_t place = 0;
    CPiece* piece = sentinel.next;
    while (piece) {
        CPiece* following = piece->next;
        if (piece->mark) {
            piece->prev->next = following;
            if (following)
                following->prev = piece->prev;
            piece->stackPlace = 0;
            piece->prev = &grabbed;
            piece->next = grabbed.next;
            if (grabbed.next)
                grabbed.next->prev = piece;
            grabbed.next = piece;
        } else {
            piece->stackPlace = ++place;
            last = piece;
        }
        piece = following;
    }
    bottom = last;
}

void CPuzzle::ComputeGroupBounds()
{
    Rect box = {dragGroup->x, dragGroup->y, dragGroup->x + dragGroup->width,
                dragGroup->y + dragGroup->height};
    for (CPiece* piece = dragGroup->next; piece; piece = piece->next) {
        if (piece->x < box.left)
            box.left = piece->x;
        if (piece->y < box.top)
            box.top = piece->y;
        if (piece->x + piece->width > box.right)
            box.right = piece->x + piece->width;
        if (piece->y + piece->height > box.bottom)
            box.bottom = piece->y + piece->height;
    }
    groupBounds = {box.left - dragGroup->x, box.top - dragGroup->y, box.right + 1 - dragGroup->x,
                   box.bottom + 1 - dragGroup->y};
}

void CPuzzle::ComposeGroup()
{
    groupSurface = g_display.CreateOffscreenSurface(groupBounds.right - groupBounds.left,
                                                    groupBounds.bottom - groupBounds.top);
    if (!groupSurface)
        return;
    groupSurface->Fill(0);
    groupSurface->SetColourKey(0);
    int32_t left = dragGroup->x + groupBounds.left;
    int32_t top = dragGroup->y + groupBounds.top;
    for (CPiece* piece = dragGroup; piece; piece = piece->next) {
        if (!piece->surface)
            continue;
        SurfaceRect destination = {piece->x - left, piece->y - top, piece->x - left + piece->width,
                                   piece->y - top + piece->height};
        groupSurface->Copy(destination, *piece->surface, {0, 0, piece->width, piece->height}, true);
    }
}

void CPuzzle::Drop()
{
    if (!dragGroup)
        return;
    CPiece* last = dragGroup;
    bool joined = false;
    for (CPiece* piece = dragGroup; piece; piece = piece->next) {
        if (JoinWithBoard(*piece))
            joined = true;
        piece->mark = 0;
        last = piece;
    }

    dragGroup->prev = &sentinel;
    last->next = sentinel.next;
    if (sentinel.next)
        sentinel.next->prev = last;
    else
        bottom = last;
    sentinel.next = dragGroup;
    groupSurface.reset();

    // Let go of the group before the completion dialog, so that no frame during it treats the
    // group as still held.
    CPiece* dropped = dragGroup;
    dragGroup = nullptr;
    int32_t count = 0;
    if (joined) {
        // Snapped in place beside a neighbour: groups lying nearly in place beside it follow, so
        // that a picture that looks complete is.
        Rect moved = {};
        std::vector<CPiece*> members = PullInNeighbours(*dropped, moved);
        if (moved.right > moved.left)
            DrawBoardRows(moved.top, moved.bottom);
        HighlightGroup(members);
        count = static_cast<int32_t>(members.size());
    } else {
        count = dropped->MarkGroup();
    }
    // One step for the drop and every group it pulled in.
    g_history.Commit();
    if (count == columns * rows)
        Complete();
}

void CPuzzle::Complete()
{
    DocumentFields* document = Shell().ActiveDocument();
    if (!document || document->completed)
        return;
    // Set first: whatever happens while the dialog is open, it is shown once.
    document->completed = 1;
    std::string savedPicture;
    if (document->pictureName.find(".kld") != std::string::npos)
        savedPicture = KldRestoreSource(document->picturePath);
    Shell().ShowCompletion(savedPicture, document->startTime);
}
