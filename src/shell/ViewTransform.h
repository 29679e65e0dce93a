// CViewTransform: how the view shows the table. A zoom (view pixels per table pixel) and a scroll
// position (the view pixel of the scaled table at the viewport's top-left corner). A view point v
// shows the table point floor((v + scroll) / zoom); at 100 % without scrolling the two are one.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class CViewTransform {
public:
    // The zoom steps of the wheel and the View menu, and the largest zoom.
    static constexpr double kStep = 1.25;
    static constexpr double kLargestZoom = 8.0;

    // The table and the viewport (the view's area without scroll bars). The automatic zoom is
    // applied again; a zoom the player chose is kept, its scroll kept inside the table.
    void SetTable(QSize size);
    void SetViewport(QSize size);
    // The automatic zoom: 100 % when the table fits the viewport, otherwise the whole table. It is
    // kept through size changes until the player zooms.
    void ShowWhole();
    // 100 % around the viewport's centre.
    void ShowActualSize();
    // Zooms by steps (positive in, negative out) keeping the table point under the view point
    // where it is, as far as the edges of the table allow.
    void ZoomAt(QPoint viewPoint, int steps);
    void ScrollTo(QPoint position);
    void ScrollBy(QPoint delta) { ScrollTo(scroll + delta); }

    QPoint ToTable(QPoint viewPoint) const;
    // The view pixels that show any part of the table rectangle.
    QRect ToView(QRect tableArea) const;
    // The size of the whole table at the zoom, and the largest scroll position in each direction.
    QSize ScaledTable() const;
    QPoint LargestScroll() const;
    // The zoom at which the whole table fits the viewport.
    double FitZoom() const;

    double Zoom() const { return zoom; }
    QPoint Scroll() const { return scroll; }
    bool Automatic() const { return automatic; }
    QSize Table() const { return table; }
    QSize Viewport() const { return viewport; }

private:
    void SetZoom(double value, QPoint viewPoint);
    void ClampScroll();

    QSize table = {1, 1};
    QSize viewport = {1, 1};
    double zoom = 1.0;
    QPoint scroll;
    bool automatic = true;
};
