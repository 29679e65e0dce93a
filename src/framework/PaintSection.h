// Painting a picture's drawable section (rows bottom line first) into a widget.
#pragma once

class QPainter;
struct CDibSection;

// Paints the section at 1:1 with its top-left corner at (0, 0); nothing for null.
void PaintSection(QPainter& painter, const CDibSection* section);
