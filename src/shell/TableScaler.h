// CTableScaler: the table made smaller for a zoom below 100 %, kept between frames so that a frame
// rescales only what the core drew since the last one. Each view pixel is the average of the
// table pixels it covers, so small pieces stay legible; a pixel depends only on its own box, so
// rescaling a part gives exactly the pixels of rescaling the whole.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <vector>

class CSurface;

class CTableScaler {
public:
    // Forgets every scaled pixel: the next Update must cover the whole image.
    void Reset(double zoom, QSize table);
    bool Matches(double zoom, QSize table) const { return zoom == scaledZoom && table == tableSize; }
    // Brings the scaled pixels of area (in scaled-table coordinates) up to date from the table.
    void Update(const CSurface& table, QRect area);
    // The scaled pixels of changed (table coordinates) are stale; those of visible (scaled
    // coordinates) are brought up to date, only where stale: scrolling and zooming scale only
    // what comes into view.
    void Refresh(const CSurface& table, QRect changed, QRect visible);
    // The scaled pixels covering any part of the table area, in scaled-table coordinates.
    QRect ScaledArea(QRect tableArea) const;
    const QImage& Image() const { return scaled; }

private:
    double scaledZoom = 0.0;
    QSize tableSize;
    // The first table column (row) of each scaled column (row), and one past the last.
    std::vector<int> columnStart;
    std::vector<int> rowStart;
    QImage scaled;
    QRegion valid;  // scaled pixels that show the table as it is
};
