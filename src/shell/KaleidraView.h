// CKaleidraView: the playing board. One board pixel per widget pixel; turns mouse and key input
// into the puzzle's rules of play, marks the document modified and shows the display's back
// buffer, which the display presents into it.
#pragma once

#include <QPoint>
#include <QWidget>

#include "platform/Window.h"

class CDocument;
class QPainter;

class CKaleidraView : public QWidget, public CWindowTarget {
    Q_OBJECT
public:
    explicit CKaleidraView(QWidget* parent = nullptr);
    ~CKaleidraView() override;

    // The document the view marks modified; may be null.
    CDocument* document = nullptr;

    // CWindowTarget, for the display.
    void ClientSize(int32_t& width, int32_t& height) override;
    void ClientOrigin(int32_t& x, int32_t& y) override;
    // Inside a paint the back buffer is painted at once; outside one a repaint is asked for at
    // once, whose paint presents it.
    bool Show(const CSurface& backBuffer) override;

    // The pointer in board coordinates, for the frame step.
    QPoint CursorPosition() const;

    // The handlers of the board's input, in the order the rules need.
    void OnLButtonDown();
    void OnLButtonUp();
    void OnRButtonDown(QPoint position);
    void OnMouseMove();
    // Keys and the View commands that change the board present it at once.
    void OnKeyDown();
    void OnReverseDepth();
    // The thick-piece switch: "PieceMode" flipped, every piece rebuilt and the board redrawn.
    void OnThickPieces();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab turn pieces like any key instead of moving the focus.
    bool focusNextPrevChild(bool next) override;

private:
    void SetModified();
    // A drag whose release went elsewhere (a dialog opened in the middle of it took the mouse)
    // ends at the next mouse event here, as if released then.
    void EndLostDrag(Qt::MouseButtons held);

    QPainter* painter = nullptr;  // set while a paint runs
    QPoint lastMouse;             // where the last mouse event put the pointer
};
