// A picture's section painted through a QImage over its rows.
#include "framework/PaintSection.h"

#include <QImage>
#include <QPainter>

#include "image/DibImage.h"

void PaintSection(QPainter& painter, const CDibSection* section)
{
    if (!section || !section->pixels)
        return;
    QImage upsideDown(section->pixels.get(), section->width, section->height, section->stride, QImage::Format_BGR888);
    painter.drawImage(0, 0, upsideDown.mirrored(false, true));
}
