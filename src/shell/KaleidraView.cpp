// The board's input handlers and the present into the widget.
#include "shell/KaleidraView.h"

#include <algorithm>

#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "game/Display.h"
#include "framework/Document.h"
#include "platform/Surface.h"
#include "game/Puzzle.h"
#include "game/Settings.h"

CKaleidraView::CKaleidraView(QWidget* parent) : QWidget(parent)
{
    // Every paint covers the whole widget with the back buffer, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CKaleidraView::~CKaleidraView()
{
    if (g_display.window == this) {
        g_display.ReleaseAll();
        g_display.window = nullptr;
        g_display.windowed = false;
    }
}

void CKaleidraView::ClientSize(int32_t& width, int32_t& height)
{
    width = QWidget::width();
    height = QWidget::height();
}

void CKaleidraView::ClientOrigin(int32_t& x, int32_t& y)
{
    QPoint origin = mapToGlobal(QPoint(0, 0));
    x = origin.x();
    y = origin.y();
}

bool CKaleidraView::Show(const CSurface& backBuffer)
{
    if (!painter) {
        if (!isVisible())
            return false;
        repaint();
        return true;
    }
    // Wraps the surface's pixels without copying them; the image lives only for this paint.
    QImage image(reinterpret_cast<const uchar*>(backBuffer.Pixels()), backBuffer.Width(), backBuffer.Height(),
                 backBuffer.Width() * 4, QImage::Format_RGB32);
    painter->drawImage(0, 0, image);
    return true;
}

QPoint CKaleidraView::CursorPosition() const
{
    return lastMouse;
}

void CKaleidraView::SetModified()
{
    // An empty board has nothing to change: a key pressed before the first puzzle must not make
    // the program ask to save it.
    if (document && (g_puzzle.sentinel.next || g_puzzle.dragGroup))
        document->SetModifiedFlag(true);
}

void CKaleidraView::OnLButtonDown()
{
    if (g_puzzle.PickUp(lastMouse.x(), lastMouse.y()))
        SetModified();
    g_puzzle.Tick();
}

void CKaleidraView::OnLButtonUp()
{
    g_puzzle.Drop();
    g_puzzle.Tick();
}

void CKaleidraView::OnRButtonDown(QPoint position)
{
    g_puzzle.TurnOrRestack(position.x(), position.y());
    SetModified();
    g_puzzle.Tick();
}

void CKaleidraView::OnMouseMove()
{
    g_puzzle.Tick();
}

void CKaleidraView::OnKeyDown()
{
    QPoint position = mapFromGlobal(QCursor::pos());
    g_puzzle.TurnOrRestack(position.x(), position.y());
    SetModified();
    // Shown at once, as after the right button, not at the next mouse message.
    g_puzzle.Tick();
}

void CKaleidraView::OnReverseDepth()
{
    g_puzzle.ReverseDepth();
    g_puzzle.Tick();
}

void CKaleidraView::OnThickPieces()
{
    g_settings.pieceMode = 1 - g_settings.pieceMode;
    g_puzzle.RebuildSurfaces(g_settings.pieceMode != 0);
    // The board in the new look at once, and the snapshot that a held group's frames restore the
    // board from; the group itself keeps its look until it is dropped.
    g_puzzle.DrawBoard(nullptr);
    if (g_puzzle.dragGroup && g_puzzle.snapshot)
        g_puzzle.DrawBoard(g_puzzle.snapshot.get());
    g_puzzle.Tick();
}

void CKaleidraView::paintEvent(QPaintEvent*)
{
    QPainter active(this);
    painter = &active;
    bool shown = g_display.window == this && g_display.Present();
    painter = nullptr;
    if (!shown && !g_display.busy)
        active.fillRect(rect(), palette().window());
}

void CKaleidraView::mousePressEvent(QMouseEvent* event)
{
    // While a button is held Qt sends every move and the release here, also outside the window.
    lastMouse = event->position().toPoint();
    EndLostDrag(event->buttons() & ~event->button());
    if (event->button() == Qt::LeftButton)
        OnLButtonDown();
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(lastMouse);
}

void CKaleidraView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is an ordinary press.
    mousePressEvent(event);
}

void CKaleidraView::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt drops a move while a later one waits, so the last move before the release may never
    // come: the release then moves the group there first, and it is dropped where the button
    // came up rather than short of it.
    QPoint position = event->position().toPoint();
    if (position != lastMouse) {
        lastMouse = position;
        OnMouseMove();
    }
    if (event->button() == Qt::LeftButton)
        OnLButtonUp();
}

void CKaleidraView::mouseMoveEvent(QMouseEvent* event)
{
    lastMouse = event->position().toPoint();
    if (g_puzzle.dragging && !(event->buttons() & Qt::LeftButton)) {
        EndLostDrag(event->buttons());
        return;
    }
    OnMouseMove();
}

void CKaleidraView::keyPressEvent(QKeyEvent* event)
{
    // Alt, keys held with Alt and F10 belong to the menu bar, as system keys do. A modifier key on
    // its own is only the start of a shortcut: were it a turn, Ctrl+C over the bare board would
    // reverse the stack twice (no change at all) and every Ctrl+N or Ctrl+O would ask to save an
    // untouched game. None of these turn a piece or mark the document.
    static const int kModifierKeys[] = {Qt::Key_Control, Qt::Key_Shift,    Qt::Key_Meta,    Qt::Key_AltGr,
                                        Qt::Key_Super_L, Qt::Key_Super_R,  Qt::Key_CapsLock, Qt::Key_NumLock};
    bool systemKey = event->key() == Qt::Key_Alt || event->key() == Qt::Key_F10 ||
                     (event->modifiers() & Qt::AltModifier) ||
                     std::find(std::begin(kModifierKeys), std::end(kModifierKeys), event->key()) != std::end(kModifierKeys);
    if (systemKey) {
        QWidget::keyPressEvent(event);
        return;
    }
    OnKeyDown();
}

bool CKaleidraView::focusNextPrevChild(bool)
{
    return false;
}

void CKaleidraView::EndLostDrag(Qt::MouseButtons held)
{
    if (g_puzzle.dragging && !(held & Qt::LeftButton))
        OnLButtonUp();
}
