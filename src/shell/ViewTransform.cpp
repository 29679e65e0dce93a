// The mapping between view and table pixels, the zoom steps and the scroll limits.
#include "shell/ViewTransform.h"

#include <algorithm>
#include <cmath>

void CViewTransform::SetTable(QSize size)
{
    table = size.expandedTo(QSize(1, 1));
    if (automatic)
        ShowWhole();
    else
        ClampScroll();
}

void CViewTransform::SetViewport(QSize size)
{
    viewport = size.expandedTo(QSize(1, 1));
    if (automatic)
        ShowWhole();
    else
        ClampScroll();
}

double CViewTransform::FitZoom() const
{
    return std::min(static_cast<double>(viewport.width()) / table.width(),
                    static_cast<double>(viewport.height()) / table.height());
}

void CViewTransform::ShowWhole()
{
    automatic = true;
    // At 100 % the pixels are the table's own, exactly as drawn; only a table too large for the
    // window is scaled down.
    zoom = std::min(1.0, FitZoom());
    scroll = QPoint();
}

void CViewTransform::ShowActualSize()
{
    SetZoom(1.0, QPoint(viewport.width() / 2, viewport.height() / 2));
}

void CViewTransform::ZoomAt(QPoint viewPoint, int steps)
{
    // No further out than the whole table (or 100 % for a table that fits), no further in than 8x.
    const double smallest = std::min(1.0, FitZoom());
    double target = zoom;
    for (int step = 0; step < std::abs(steps); ++step) {
        double next = steps > 0 ? target * kStep : target / kStep;
        // A step across 100 % stops there, so that the table's own pixels are always one step away.
        if ((target < 1.0 && next > 1.0) || (target > 1.0 && next < 1.0))
            next = 1.0;
        target = std::clamp(next, smallest, kLargestZoom);
    }
    SetZoom(target, viewPoint);
}

void CViewTransform::SetZoom(double value, QPoint viewPoint)
{
    // The table point under viewPoint, with its fraction, stays under it.
    double tableX = (viewPoint.x() + scroll.x()) / zoom;
    double tableY = (viewPoint.y() + scroll.y()) / zoom;
    zoom = value;
    automatic = false;
    scroll = QPoint(static_cast<int>(std::lround(tableX * zoom - viewPoint.x())),
                    static_cast<int>(std::lround(tableY * zoom - viewPoint.y())));
    ClampScroll();
}

void CViewTransform::ScrollTo(QPoint position)
{
    scroll = position;
    ClampScroll();
}

QSize CViewTransform::ScaledTable() const
{
    return QSize(std::max(1, static_cast<int>(std::ceil(table.width() * zoom - 1e-9))),
                 std::max(1, static_cast<int>(std::ceil(table.height() * zoom - 1e-9))));
}

QPoint CViewTransform::LargestScroll() const
{
    QSize scaled = ScaledTable();
    return QPoint(std::max(0, scaled.width() - viewport.width()), std::max(0, scaled.height() - viewport.height()));
}

void CViewTransform::ClampScroll()
{
    QPoint largest = LargestScroll();
    scroll = QPoint(std::clamp(scroll.x(), 0, largest.x()), std::clamp(scroll.y(), 0, largest.y()));
}

QPoint CViewTransform::ToTable(QPoint viewPoint) const
{
    if (zoom == 1.0)
        return viewPoint + scroll;
    return QPoint(static_cast<int>(std::floor((viewPoint.x() + scroll.x()) / zoom)),
                  static_cast<int>(std::floor((viewPoint.y() + scroll.y()) / zoom)));
}

QRect CViewTransform::ToView(QRect tableArea) const
{
    int left = static_cast<int>(std::floor(tableArea.left() * zoom)) - scroll.x();
    int top = static_cast<int>(std::floor(tableArea.top() * zoom)) - scroll.y();
    int right = static_cast<int>(std::ceil((tableArea.right() + 1) * zoom)) - scroll.x();
    int bottom = static_cast<int>(std::ceil((tableArea.bottom() + 1) * zoom)) - scroll.y();
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
