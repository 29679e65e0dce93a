// The board's input handlers, the zoom and scrolling, and the present into the widget.
#include "shell/KaleidraView.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "game/Display.h"
#include "framework/Document.h"
#include "platform/Surface.h"
#include "game/History.h"
#include "game/Puzzle.h"
#include "game/Settings.h"

CKaleidraView::CKaleidraView(QWidget* parent) : QWidget(parent)
{
    // Every paint covers the whole widget with the back buffer, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    horizontalBar = new QScrollBar(Qt::Horizontal, this);
    verticalBar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {horizontalBar, verticalBar}) {
        bar->hide();
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (placingBars)
                return;
            transform.ScrollTo(QPoint(horizontalBar->value(), verticalBar->value()));
            ApplyTransform();
            FollowPointer();
        });
    }
    edgeTimer.setInterval(30);
    connect(&edgeTimer, &QTimer::timeout, this, [this] { ScrollNearEdge(); });
    // Long enough to be seen, short enough not to stand in the way.
    highlightTimer.setInterval(500);
    highlightTimer.setSingleShot(true);
    connect(&highlightTimer, &QTimer::timeout, this, [] {
        g_puzzle.EndJoinHighlight();
        g_puzzle.Tick();
    });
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

namespace {

QRect ToQRect(const SurfaceRect& area)
{
    return QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1));
}

}  // namespace

bool CKaleidraView::Show(const CSurface& backBuffer)
{
    FollowTable();
    pendingChange |= ToQRect(g_display.TakeChanged());
    if (!painter) {
        if (!isVisible())
            return false;
        // Only what the core drew since the last frame goes to the screen.
        if (!pendingChange.isEmpty())
            repaint(transform.ToView(pendingChange.adjusted(-1, -1, 1, 1)).intersected(rect()));
        return true;
    }
    PaintTable(backBuffer);
    return true;
}

void CKaleidraView::PaintTable(const CSurface& backBuffer)
{
    // Wraps the surface's pixels without copying them; the image lives only for this paint.
    QImage image(reinterpret_cast<const uchar*>(backBuffer.Pixels()), backBuffer.Width(), backBuffer.Height(),
                 backBuffer.Width() * 4, QImage::Format_RGB32);
    const double zoom = transform.Zoom();
    const QPoint scroll = transform.Scroll();
    QRect viewport(QPoint(0, 0), transform.Viewport());
    painter->save();
    painter->setClipRect(viewport, Qt::IntersectClip);
    if (zoom == 1.0) {
        // The table's own pixels, exactly as the core drew them.
        painter->drawImage(-scroll, image);
    } else if (zoom < 1.0) {
        if (!scaler.Matches(zoom, transform.Table()))
            scaler.Reset(zoom, transform.Table());
        QRect visible = paintArea.intersected(viewport).translated(scroll);
        scaler.Refresh(backBuffer, pendingChange, visible);
        painter->drawImage(visible.topLeft() - scroll, scaler.Image(), visible);
    } else {
        // Enlarged: each view pixel shows the table pixel its point maps to, exactly as the input
        // is mapped, for the part of the viewport this paint covers.
        QRect area = paintArea.intersected(viewport);
        if (!area.isEmpty()) {
            QImage enlarged(area.size(), QImage::Format_RGB32);
            enlarged.fill(palette().dark().color());
            std::vector<int> columns(static_cast<size_t>(area.width()));
            for (int x = 0; x < area.width(); ++x)
                columns[static_cast<size_t>(x)] = transform.ToTable(QPoint(area.left() + x, 0)).x();
            for (int y = 0; y < area.height(); ++y) {
                int row = transform.ToTable(QPoint(0, area.top() + y)).y();
                if (row < 0 || row >= image.height())
                    continue;
                const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(row));
                auto* line = reinterpret_cast<QRgb*>(enlarged.scanLine(y));
                for (int x = 0; x < area.width(); ++x)
                    if (int column = columns[static_cast<size_t>(x)]; column >= 0 && column < image.width())
                        line[x] = source[column];
            }
            painter->drawImage(area.topLeft(), enlarged);
        }
    }
    pendingChange = QRect();
    // Beyond the table's edges (a window larger than the table at this zoom).
    QRegion outside = QRegion(viewport).subtracted(QRegion(QRect(-scroll, transform.ScaledTable())));
    for (const QRect& part : outside)
        painter->fillRect(part, palette().dark());
    painter->restore();
    QRect corner(QPoint(transform.Viewport().width(), transform.Viewport().height()), size());
    if (horizontalBar->isVisible() && verticalBar->isVisible())
        painter->fillRect(corner, palette().window());
}

QPoint CKaleidraView::CursorPosition() const
{
    return transform.ToTable(lastMouse);
}

void CKaleidraView::FollowTable()
{
    if (g_display.window != this || !g_display.backBuffer)
        return;
    QSize table(g_display.width, g_display.height);
    if (tablesSeen == g_display.tablesChosen && table == transform.Table())
        return;
    tablesSeen = g_display.tablesChosen;
    transform.SetTable(table);
    transform.ShowWhole();
    ApplyTransform();
}

void CKaleidraView::ApplyTransform()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    transform.SetViewport(size());
    QSize scaled = transform.ScaledTable();
    bool across = scaled.width() > width();
    bool down = scaled.height() > height();
    across = across || (down && scaled.width() > width() - extent);
    down = down || (across && scaled.height() > height() - extent);
    transform.SetViewport(QSize(width() - (down ? extent : 0), height() - (across ? extent : 0)));
    placingBars = true;
    QSize viewport = transform.Viewport();
    QPoint largest = transform.LargestScroll();
    horizontalBar->setGeometry(0, viewport.height(), viewport.width(), extent);
    horizontalBar->setRange(0, largest.x());
    horizontalBar->setPageStep(viewport.width());
    horizontalBar->setSingleStep(std::max(1, viewport.width() / 20));
    horizontalBar->setValue(transform.Scroll().x());
    horizontalBar->setVisible(across);
    verticalBar->setGeometry(viewport.width(), 0, extent, viewport.height());
    verticalBar->setRange(0, largest.y());
    verticalBar->setPageStep(viewport.height());
    verticalBar->setSingleStep(std::max(1, viewport.height() / 20));
    verticalBar->setValue(transform.Scroll().y());
    verticalBar->setVisible(down);
    placingBars = false;
    update();
}

void CKaleidraView::FollowPointer()
{
    if (g_puzzle.dragGroup)
        g_puzzle.Tick();
}

void CKaleidraView::OnZoomIn()
{
    ChangeTransform([this] { transform.ZoomAt(ViewportCentre(), 1); });
}

void CKaleidraView::OnZoomOut()
{
    ChangeTransform([this] { transform.ZoomAt(ViewportCentre(), -1); });
}

void CKaleidraView::OnShowWhole()
{
    ChangeTransform([this] { transform.ShowWhole(); });
}

void CKaleidraView::OnActualSize()
{
    ChangeTransform([this] { transform.ShowActualSize(); });
}

QPoint CKaleidraView::ViewportCentre() const
{
    return QPoint(transform.Viewport().width() / 2, transform.Viewport().height() / 2);
}

void CKaleidraView::ChangeTransform(const std::function<void()>& change)
{
    FollowTable();
    change();
    ApplyTransform();
    FollowPointer();
}

void CKaleidraView::ScrollNearEdge()
{
    // A group dragged within this many pixels of the viewport's edge scrolls the table under it.
    constexpr int kEdge = 24;
    constexpr int kSpeed = 16;
    QSize viewport = transform.Viewport();
    QPoint direction((lastMouse.x() < kEdge) ? -1 : (lastMouse.x() >= viewport.width() - kEdge) ? 1 : 0,
                     (lastMouse.y() < kEdge) ? -1 : (lastMouse.y() >= viewport.height() - kEdge) ? 1 : 0);
    QPoint before = transform.Scroll();
    if (g_puzzle.dragGroup && !direction.isNull())
        transform.ScrollBy(direction * kSpeed);
    if (transform.Scroll() == before) {
        edgeTimer.stop();
        return;
    }
    if (!edgeTimer.isActive())
        edgeTimer.start();
    ApplyTransform();
    FollowPointer();
}

void CKaleidraView::SetModified()
{
    // An empty board has nothing to change: a key pressed before the first puzzle must not make
    // the program ask to save it.
    if (document && (g_puzzle.sentinel.next || g_puzzle.dragGroup))
        document->SetModifiedFlag(true);
}

void CKaleidraView::BoardChanged()
{
    if (onBoardChanged)
        onBoardChanged();
}

void CKaleidraView::OnLButtonDown()
{
    QPoint position = CursorPosition();
    if (g_puzzle.PickUp(position.x(), position.y())) {
        SetModified();
        BoardChanged();
    }
    g_puzzle.Tick();
}

void CKaleidraView::OnLButtonUp()
{
    bool held = g_puzzle.dragGroup != nullptr;
    g_puzzle.Drop();
    if (g_puzzle.JoinHighlighted())
        highlightTimer.start();
    g_puzzle.Tick();
    if (held)
        BoardChanged();
}

void CKaleidraView::OnRButtonDown(QPoint position)
{
    g_puzzle.TurnOrRestack(position.x(), position.y());
    SetModified();
    g_puzzle.Tick();
    BoardChanged();
}

void CKaleidraView::OnMouseMove()
{
    g_puzzle.Tick();
}

void CKaleidraView::OnKeyDown()
{
    QPoint position = transform.ToTable(mapFromGlobal(QCursor::pos()));
    g_puzzle.TurnOrRestack(position.x(), position.y());
    SetModified();
    // Shown at once, as after the right button, not at the next mouse message.
    g_puzzle.Tick();
    BoardChanged();
}

void CKaleidraView::OnReverseDepth()
{
    g_puzzle.ReverseDepth();
    g_puzzle.Tick();
    BoardChanged();
}

void CKaleidraView::OnUndo()
{
    if (!g_history.Undo())
        return;
    SetModified();
    g_puzzle.Tick();
    BoardChanged();
}

void CKaleidraView::OnRedo()
{
    if (!g_history.Redo())
        return;
    SetModified();
    g_puzzle.Tick();
    BoardChanged();
}

void CKaleidraView::OnThickPieces()
{
    g_settings.pieceMode = 1 - g_settings.pieceMode;
    g_puzzle.RebuildSurfaces(g_settings.pieceMode != 0);
    // The board in the new look at once, and the snapshot that a held group's frames restore the
    // board from; the group itself keeps its look until it is dropped.
    RedrawBoard();
}

void CKaleidraView::RedrawBoard()
{
    g_puzzle.DrawBoard(nullptr);
    if (g_puzzle.dragGroup && g_puzzle.snapshot)
        g_puzzle.DrawBoard(g_puzzle.snapshot.get());
    g_puzzle.Tick();
}

void CKaleidraView::OnEdgesOnly()
{
    g_settings.edgesOnly = 1 - g_settings.edgesOnly;
    g_puzzle.ApplyEdgeFilter();
    RedrawBoard();
}

void CKaleidraView::OnGhostPicture()
{
    g_settings.ghostPicture = 1 - g_settings.ghostPicture;
    RedrawBoard();
}

void CKaleidraView::OnSpread()
{
    if (g_puzzle.dragGroup)
        return;
    FollowTable();
    QSize viewport = transform.Viewport();
    QPoint topLeft = transform.ToTable(QPoint(0, 0));
    QPoint bottomRight = transform.ToTable(QPoint(viewport.width(), viewport.height()));
    g_puzzle.Spread({topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()});
    SetModified();
    g_puzzle.Tick();
}

void CKaleidraView::paintEvent(QPaintEvent* event)
{
    paintArea = event->rect();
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
    FollowTable();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown();
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(CursorPosition());
    else if (event->button() == Qt::MiddleButton) {
        panning = true;
        panFrom = lastMouse;
    }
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
    if (event->button() == Qt::LeftButton) {
        OnLButtonUp();
        edgeTimer.stop();
    } else if (event->button() == Qt::MiddleButton) {
        panning = false;
    }
}

void CKaleidraView::mouseMoveEvent(QMouseEvent* event)
{
    lastMouse = event->position().toPoint();
    if (g_puzzle.dragGroup && !(event->buttons() & Qt::LeftButton)) {
        EndLostDrag(event->buttons());
        return;
    }
    if (panning && (event->buttons() & Qt::MiddleButton)) {
        // The table moves with the pointer, as if held by it.
        transform.ScrollBy(panFrom - lastMouse);
        panFrom = lastMouse;
        ApplyTransform();
    }
    OnMouseMove();
    if (g_puzzle.dragGroup && !edgeTimer.isActive())
        ScrollNearEdge();
}

void CKaleidraView::wheelEvent(QWheelEvent* event)
{
    // One notch (120) is one step; a fine-grained wheel adds up to whole steps.
    wheelRemainder += event->angleDelta().y();
    int steps = wheelRemainder / 120;
    wheelRemainder -= steps * 120;
    event->accept();
    if (steps == 0)
        return;
    lastMouse = event->position().toPoint();
    ChangeTransform([this, steps] { transform.ZoomAt(lastMouse, steps); });
}

void CKaleidraView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ApplyTransform();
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
    if (g_puzzle.dragGroup && !(held & Qt::LeftButton))
        OnLButtonUp();
}
