// Turning the dragged group a quarter and restacking the board with the right button and keys.
#include "game/Puzzle.h"

#include "game/History.h"
#include "game/Settings.h"

namespace {

// Numbers the board list from the top for the snap search and returns its last node.
CPiece* NumberStack(CPiece& sentinel)
{
    CPiece* last = &sentinel;
    uint32_t place = 0;
    for (CPiece* piece = sentinel.next; piece; piece = piece->next) {
        piece->stackPlace = ++place;
        last = piece;
    }
    return last;
}

}  // namespace

bool CPuzzle::TurnOrRestack(int32_t x, int32_t y)
{
    if (dragGroup) {
        // The pieces of an upright puzzle never turn; a held group stays as it is.
        if (!uprightOnly)
            TurnGroup();
        return true;
    }
    CPiece* piece = HitTest(x, y);
    if (piece)
        SendGroupToBack(*piece);
    else
        ReverseDepth();
    return true;
}

void CPuzzle::TurnGroup()
{
    CPiece& grabbed = *dragGroup;
    RestoreUnderGroup();
    int32_t pivotX = grabbed.CentreX();
    int32_t pivotY = grabbed.CentreY();
    int32_t newGrabX = grabbed.height - grabY;
    grabY = grabX;
    grabX = newGrabX;

    grabbed.rotation = (grabbed.rotation + 1) % 4;
    grabbed.BuildSurface(g_settings.pieceMode != 0);
    int32_t shiftX = grabX - grabbed.width / 2;
    int32_t shiftY = grabY - grabbed.height / 2;
    grabbed.x = pivotX - grabbed.width / 2 + shiftX;
    grabbed.y = pivotY - grabbed.height / 2 + shiftY;

    for (CPiece* piece = grabbed.next; piece; piece = piece->next) {
        // A quarter turn clockwise of the centre about the pivot (y points down).
        int32_t centreX = pivotX - (piece->CentreY() - pivotY);
        int32_t centreY = pivotY + (piece->CentreX() - pivotX);
        piece->rotation = (piece->rotation + 1) % 4;
        piece->BuildSurface(g_settings.pieceMode != 0);
        piece->x = centreX - piece->width / 2 + shiftX;
        piece->y = centreY - piece->height / 2 + shiftY;
    }

    if (snapshot)  // a null target would mean the back buffer
        DrawBoard(snapshot.get());
    ComputeGroupBounds();
    ComposeGroup();
}

void CPuzzle::SendGroupToBack(CPiece& piece)
{
    g_history.Begin();
    ClearMarks(&sentinel);
    piece.MarkGroup();
    // Moved pieces lose their mark, so the walk passes over them when it meets them again at the
    // end of the list.
    CPiece* node = sentinel.next;
    while (node) {
        CPiece* following = node->next;
        if (node->mark && node != bottom) {
            node->prev->next = following;
            following->prev = node->prev;
            node->prev = bottom;
            node->next = nullptr;
            bottom->next = node;
            bottom = node;
            node->mark = 0;
        }
        node = following;
    }
    bottom = NumberStack(sentinel);
    g_history.Commit();
    DrawBoard(nullptr);
}

void CPuzzle::ReverseDepth()
{
    CPiece* oldTop = sentinel.next;
    if (!oldTop)
        return;
    // During a drag the reverse belongs to the drag's own step.
    if (!dragGroup)
        g_history.Begin();
    CPiece* reversed = nullptr;
    CPiece* node = oldTop;
    while (node) {
        CPiece* following = node->next;
        node->next = reversed;
        if (reversed)
            reversed->prev = node;
        reversed = node;
        node = following;
    }
    sentinel.next = reversed;
    reversed->prev = &sentinel;
    // A group may be held (the menu command works during a drag): renumber for its snap search,
    // and redraw the snapshot that its frames restore the board from.
    bottom = NumberStack(sentinel);
    if (!dragGroup)
        g_history.Commit();
    DrawBoard(nullptr);
    if (dragGroup && snapshot)
        DrawBoard(snapshot.get());
}
