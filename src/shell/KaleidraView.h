// CKaleidraView: the playing board. Shows the table (the display's back buffer) at a zoom with
// scroll bars; turns mouse and key input into the puzzle's rules of play in table coordinates,
// marks the document modified; zooms with the wheel and the View commands, pans with the middle
// button, and scrolls while a dragged group is near its edge.
#pragma once

#include <functional>

#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "platform/Window.h"
#include "shell/TableScaler.h"
#include "shell/ViewTransform.h"

class CDocument;
class QPainter;
class QScrollBar;

class CKaleidraView : public QWidget, public CWindowTarget {
    Q_OBJECT
public:
    explicit CKaleidraView(QWidget* parent = nullptr);
    ~CKaleidraView() override;

    // The document the view marks modified; may be null.
    CDocument* document = nullptr;
    // Called after every change of the board: a pick-up, drop, turn, restack, reverse, undo or redo.
    std::function<void()> onBoardChanged;

    // CWindowTarget, for the display.
    void ClientSize(int32_t& width, int32_t& height) override;
    void ClientOrigin(int32_t& x, int32_t& y) override;
    // Inside a paint the back buffer is painted at once; outside one a repaint is asked for at
    // once, whose paint presents it.
    bool Show(const CSurface& backBuffer) override;

    // The pointer in table coordinates, for the frame step.
    QPoint CursorPosition() const;
    const CViewTransform& Transform() const { return transform; }

    // The View menu's zoom commands: in and out by a step around the viewport's centre, the whole
    // table (or 100 % when it fits), 100 %.
    void OnZoomIn();
    void OnZoomOut();
    void OnShowWhole();
    void OnActualSize();

    // The handlers of the board's input, in the order the rules need.
    void OnLButtonDown();
    void OnLButtonUp();
    void OnRButtonDown(QPoint position);
    void OnMouseMove();
    // Keys and the View commands that change the board present it at once.
    void OnKeyDown();
    void OnReverseDepth();
    // Undo and redo of the board's last change; shown at once.
    void OnUndo();
    void OnRedo();
    // The thick-piece switch: "PieceMode" flipped, every piece rebuilt and the board redrawn.
    void OnThickPieces();
    // The switches of the edge pieces alone and of the faint picture: flipped, the board redrawn.
    void OnEdgesOnly();
    void OnGhostPicture();
    // Spreads the loose pieces over the part of the table in view.
    void OnSpread();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab and Shift+Tab turn pieces like any key instead of moving the focus.
    bool focusNextPrevChild(bool next) override;

private:
    void SetModified();
    void BoardChanged();
    // A drag whose release went elsewhere (a dialog opened in the middle of it took the mouse)
    // ends at the next mouse event here, as if released then.
    void EndLostDrag(Qt::MouseButtons held);

    // Takes a table the core chose since the last look: opened afresh at the automatic zoom.
    void FollowTable();
    // Places the scroll bars and sizes the viewport for the zoom; repaints.
    void ApplyTransform();
    // A group held while the view moves under it follows the pointer's new table point.
    void FollowPointer();
    // The board and, while a group is held, the snapshot drawn anew; then shown.
    void RedrawBoard();
    // Runs a change of the zoom or scroll on the current table, then shows it.
    void ChangeTransform(const std::function<void()>& change);
    QPoint ViewportCentre() const;
    void ScrollNearEdge();
    void PaintTable(const CSurface& backBuffer);

    QPainter* painter = nullptr;  // set while a paint runs
    QRect paintArea;              // the part of the view it paints
    QPoint lastMouse;             // where the last mouse event put the pointer, in view pixels
    CViewTransform transform;
    CTableScaler scaler;
    QRect pendingChange;          // table pixels drawn by the core but not yet shown
    uint32_t tablesSeen = 0;
    QScrollBar* horizontalBar = nullptr;
    QScrollBar* verticalBar = nullptr;
    bool placingBars = false;
    bool panning = false;
    QPoint panFrom;
    int wheelRemainder = 0;
    QTimer edgeTimer;
    // Ends the highlight of a group that joined, a moment after the drop.
    QTimer highlightTimer;
};
