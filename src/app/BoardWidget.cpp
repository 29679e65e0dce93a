// The board widget: client geometry for the display and the 1:1 present of its back buffer.
#include "app/BoardWidget.h"

#include <QImage>
#include <QPainter>

#include "display/Display.h"
#include "puzzle/Puzzle.h"

CBoardWidget::CBoardWidget(QWidget* parent) : QWidget(parent)
{
    // Every paint covers the whole widget with the back buffer, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CBoardWidget::ClientSize(int32_t& width, int32_t& height)
{
    width = QWidget::width();
    height = QWidget::height();
}

void CBoardWidget::ClientOrigin(int32_t& x, int32_t& y)
{
    QPoint origin = mapToGlobal(QPoint(0, 0));
    x = origin.x();
    y = origin.y();
}

bool CBoardWidget::Show(const CSurface& backBuffer)
{
    if (!painter) {
        if (!isVisible())
            return false;
        repaint();
        return true;
    }
    // Wraps the surface's pixels without copying them; the image lives only for this paint.
    QImage image(reinterpret_cast<const uchar*>(backBuffer.Pixels()), backBuffer.Width(),
                 backBuffer.Height(), backBuffer.Width() * 4, QImage::Format_RGB32);
    painter->drawImage(0, 0, image);
    return true;
}

void CBoardWidget::paintEvent(QPaintEvent*)
{
    QPainter active(this);
    painter = &active;
    bool shown = g_display.window == this && g_display.Present();
    painter = nullptr;
    if (!shown)
        active.fillRect(rect(), palette().window());
}

void CBoardWidget::resizeEvent(QResizeEvent*)
{
    if (g_display.window != this || !g_display.windowed || !g_display.active || g_display.busy)
        return;
    g_display.Resize();
    g_puzzle.KeepInsideBoard();
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
}
