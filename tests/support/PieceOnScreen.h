// Whether a screenshot shows a piece exactly as the core draws it.
#pragma once

#include <QImage>
#include <QPoint>

#include "game/Puzzle.h"

// How many opaque pixels of the piece, with its box at the board point at, the screenshot does not
// show in the colours of the piece's surface; origin is the board's top-left corner on the screen.
inline int PieceMismatches(const QImage& image, QPoint origin, const CPiece& piece, QPoint at)
{
    int count = 0;
    for (int32_t v = 0; v < piece.height; ++v)
        for (int32_t u = 0; u < piece.width; ++u) {
            if (!piece.Covers(u, v))
                continue;
            QPoint shown = origin + at + QPoint(u, v);
            const uint32_t colour = piece.surface->Pixels()[static_cast<size_t>(v) * piece.width + u];
            if (!image.rect().contains(shown) || image.pixel(shown) != (0xFF000000 | colour))
                ++count;
        }
    return count;
}
