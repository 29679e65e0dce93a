// The cut map: the upright picture copy, the wavy cut lines and the knobs across them.
#include "game/Cut.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Thread.h"
#include "game/Puzzle.h"
#include "platform/Random.h"

// Every real expression below is written in the order of its formula (powers as repeated
// products, t advanced by repeated addition): a progress file rebuilds the cut from the seed
// alone, so the same seed, grid and size must give the same map bit for bit.

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The shape of one cut line, drawn from stream 1; the knob pass draws the same values again.
struct Wave {
    double frequency;
    double phase;
};

// count cells share the picture side of the given length along which the lines are spaced
// (columns and width for column lines, rows and height for row lines).
Wave DrawWave(int32_t count, int32_t length)
{
    double d = RandomBelow(0.03, 1);
    double phase = RandomBelow(kTwoPi, 1);
    return {(d + 0.04) * count * 40 / length, phase};
}

double Sine(const Wave& wave, int32_t position)
{
    return CutSine(position * wave.frequency + wave.phase);
}

// Minimax polynomials for sine and cosine on [-pi/4, pi/4].
double SineNearZero(double x)
{
    const double z = x * x;
    const double r = 8.33333333332248946124e-03 +
                     z * (-1.98412698298579493134e-04 +
                          z * (2.75573137070700676789e-06 + z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)));
    return x + z * x * (-1.66666666666666324348e-01 + z * r);
}

double CosineNearZero(double x)
{
    const double z = x * x;
    const double r =
        z * (4.16666666666666019037e-02 +
             z * (-1.38888888888741095749e-03 +
                  z * (2.48015872894767294178e-05 +
                       z * (-2.75573143513906633035e-07 + z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
    return 1.0 - (0.5 * z - z * r);
}

// Where line j crosses a picture row (column), given the line's sine there.
int32_t LinePosition(int32_t j, double sine, double cellSize)
{
    return static_cast<int32_t>((j + sine / 6) * cellSize + 0.5);
}

// The knob's axis, from +0.15 cell behind the line to -0.3 cell at the tip.
double KnobAxis(double t)
{
    double u = 1 - t;
    return -0.3 * t * t * t - 0.4 * t * t * u + 0.15 * u * u * u;
}

// The two edges of the knob across its axis; h is the head size, l the lean.
double KnobEdgeA(double t, double h, double l)
{
    double u = 1 - t;
    return 0.25 * u * u * u + (-0.35 - h / 3) * t * u * u + (1 + h - l) * t * t * u - l * t * t * t;
}

double KnobEdgeB(double t, double h, double l)
{
    double u = 1 - t;
    return -0.25 * u * u * u + (0.35 + h / 3) * t * u * u + (-1 - h - l) * t * t * u - l * t * t * t;
}

// Knobs keep a quarter cell clear of the picture edge only when cells are larger than four
// pixels; on the smallest cells a knob's last row or column would fall just outside, so every
// knob stroke is clipped to the picture.

// Writes owner into column x from row top to row bottom, both included.
void PutColumnStroke(uint16_t* map, int32_t x, int32_t top, int32_t bottom, PieceId owner)
{
    const int32_t first = std::max(top, 0);
    const int32_t last = std::min(bottom, g_pictureHeight - 1);
    if (x < 0 || x >= g_pictureWidth || first > last)
        return;
    const size_t stride = static_cast<size_t>(g_pictureWidth);
    uint16_t* pixel = map + static_cast<size_t>(first) * stride + static_cast<size_t>(x);
    for (int32_t y = first; y <= last; ++y, pixel += stride)
        *pixel = static_cast<uint16_t>(owner);
}

// Writes owner into row y from column left to column right, both included.
void PutRowStroke(uint16_t* map, int32_t y, int32_t left, int32_t right, PieceId owner)
{
    if (y < 0 || y >= g_pictureHeight)
        return;
    uint16_t* line = map + static_cast<size_t>(y) * static_cast<size_t>(g_pictureWidth);
    for (int32_t x = std::max(left, 0); x <= std::min(right, g_pictureWidth - 1); ++x)
        line[x] = static_cast<uint16_t>(owner);
}

// The shape both knob stamps draw: h (head size) and l (lean) from stream 0, then t swept from 0
// by step while t <= 1, each stroke handed to put as its offset along the knob's axis and its two
// edges across it (a stroke with b > a is empty). alongCell and acrossCell are the cell sides
// along and across the axis.
template <typename Put>
void SweepKnob(double step, int32_t direction, double alongCell, double acrossCell, Put put)
{
    double h = RandomBelow(0.3, 0);
    double l = RandomAround(0.12, 0);
    if (!(step > 0))
        return;
    double t = 0;
    do {
        int32_t offset = direction * static_cast<int32_t>(alongCell * KnobAxis(t));
        int32_t a = static_cast<int32_t>(acrossCell * KnobEdgeA(t, h, l));
        int32_t b = static_cast<int32_t>(acrossCell * KnobEdgeB(t, h, l));
        put(offset, a, b);
        t = t + step;
    } while (t <= 1);
}

// 0,0,0 marks transparency in piece images, so no picture channel may stay below 8. Blocks of
// a fixed size let the compiler use vector instructions.
void RaiseToEight(uint8_t* bytes, size_t count)
{
    constexpr size_t kBlock = 32;
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (size_t k = 0; k < kBlock; ++k)
            bytes[i + k] = std::max<uint8_t>(bytes[i + k], 8);
    for (; i < count; ++i)
        bytes[i] = std::max<uint8_t>(bytes[i], 8);
}

// A grid must fit a PieceId and give every cell at least one pixel; the latter keeps every line
// and knob root at least one pixel inside the picture, so the owner reads below stay in range.
// The program only cuts grids from its own table, which meet both.
bool GridFitsPicture(int32_t columns, int32_t rows, int32_t width, int32_t height)
{
    return columns >= 1 && rows >= 1 && columns <= 256 && rows <= 128 && width >= columns && height >= rows;
}

// The map and the picture copy of a grid that cannot be cut: one blank piece.
void BlankCut(uint16_t* map, uint8_t* pixels, int32_t width, int32_t height)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::fill_n(map, count, uint16_t{0});
    std::fill_n(pixels, count * 3, uint8_t{0});
}

// The count - 1 lines between count cells along a side of the given length, drawn in order.
std::vector<Wave> DrawWaves(int32_t count, int32_t length)
{
    std::vector<Wave> waves;
    for (int32_t j = 1; j < count; ++j)
        waves.push_back(DrawWave(count, length));
    return waves;
}

// Where each row line crosses each picture column (tops, one row of width values per line), and
// the band of picture rows it paints, reach rows below itself at most.
struct RowLines {
    int32_t reach;
    std::vector<int32_t> tops;
    std::vector<int32_t> bandTops;
    std::vector<int32_t> bandBottoms;
};

// Row line number line + 1 across every picture column, widening its band as it goes.
void TraceRowLine(RowLines& lines, size_t line, const Wave& wave, int32_t width, double cellHeight)
{
    const int32_t j = static_cast<int32_t>(line) + 1;
    int32_t* lineTop = lines.tops.data() + line * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
        lineTop[x] = LinePosition(j, Sine(wave, x), cellHeight);
        lines.bandTops[line] = std::min(lines.bandTops[line], lineTop[x]);
        lines.bandBottoms[line] = std::max(lines.bandBottoms[line], lineTop[x] + lines.reach);
    }
}

// The lines share the machine's cores; their memory is taken here, on the calling thread.
RowLines TraceRowLines(const std::vector<Wave>& waves, int32_t width, int32_t height, double cellHeight)
{
    RowLines lines{static_cast<int32_t>(cellHeight * 4 / 3), std::vector<int32_t>(waves.size() * static_cast<size_t>(width)),
                   std::vector<int32_t>(waves.size(), height), std::vector<int32_t>(waves.size(), -1)};
    SplitAcrossCores(waves.size(), [&](size_t first, size_t end) {
        for (size_t line = first; line < end; ++line)
            TraceRowLine(lines, line, waves[line], width, cellHeight);
    });
    return lines;
}

// True when the section can be copied: the picture's size, and lines long enough to read.
bool SectionFits(const BitmapDescription& bitmap, int32_t width, int32_t height, size_t rowBytes)
{
    return bitmap.bmBits && bitmap.bmWidth == width && bitmap.bmHeight == height && bitmap.bmWidthBytes > 0 &&
           static_cast<size_t>(bitmap.bmWidthBytes) >= rowBytes;
}

// Copies picture rows top to bottom - 1 upright into pixels, each line raised while it is at
// hand. The section is stored bottom line first; a section that does not fit is
// left out rather than read past its end.
void CopyUprightRows(uint8_t* pixels, const BitmapDescription& bitmap, bool sectionFits, int32_t top, int32_t bottom,
                     int32_t height, size_t rowBytes)
{
    for (int32_t y = top; y < bottom; ++y) {
        uint8_t* line = pixels + static_cast<size_t>(y) * rowBytes;
        if (sectionFits)
            std::memcpy(line, bitmap.bmBits + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(bitmap.bmWidthBytes), rowBytes);
        else
            std::memset(line, 0, rowBytes);
        RaiseToEight(line, rowBytes);
    }
}

// Over map rows top to bottom - 1, each line paints its column number from itself to beyond the
// next line, which then paints over the rest; so every pixel ends with the column of the region it
// lies in. Left of the first line lies column 0, written first.
void PaintColumnLines(uint16_t* map, const std::vector<Wave>& waves, int32_t top, int32_t bottom, int32_t width,
                      double cellWidth)
{
    const size_t stride = static_cast<size_t>(width);
    std::fill(map + static_cast<size_t>(top) * stride, map + static_cast<size_t>(bottom) * stride, uint16_t{0});
    const int32_t reach = static_cast<int32_t>(cellWidth * 4 / 3);
    for (size_t line = 0; line < waves.size(); ++line) {
        const int32_t j = static_cast<int32_t>(line) + 1;
        for (int32_t y = top; y < bottom; ++y) {
            uint16_t* row = map + static_cast<size_t>(y) * stride;
            int32_t x0 = LinePosition(j, Sine(waves[line], y), cellWidth);
            int32_t last = std::min(x0 + reach, width - 1);
            for (int32_t x = std::max(x0, 0); x <= last; ++x)
                row[x] = static_cast<uint16_t>(j);
        }
    }
}

// Rows the same way, into the high byte, line by line in the map's own order, each only over the
// band it reaches; above the first row line the high byte stays the 0 the columns began with.
void PaintRowLines(uint16_t* map, const RowLines& lines, int32_t top, int32_t bottom, int32_t width)
{
    for (size_t line = 0; line < lines.bandTops.size(); ++line) {
        const int32_t* lineTop = lines.tops.data() + line * static_cast<size_t>(width);
        const uint16_t high = static_cast<uint16_t>((static_cast<int32_t>(line) + 1) << 8);
        for (int32_t y = std::max(lines.bandTops[line], top); y <= std::min(lines.bandBottoms[line], bottom - 1); ++y) {
            uint16_t* row = map + static_cast<size_t>(y) * static_cast<size_t>(width);
            for (int32_t x = 0; x < width; ++x) {
                const uint16_t value = row[x];
                const bool covered = y >= lineTop[x] && y <= lineTop[x] + lines.reach;
                row[x] = covered ? static_cast<uint16_t>(high | (value & 0xFF)) : value;
            }
        }
    }
}

// The owner of map pixel (x, y).
PieceId OwnerAt(const uint16_t* map, int32_t width, int32_t x, int32_t y)
{
    return map[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

// One knob per cell side, at the first pixel row past the middle of each cell row; the line is
// only evaluated there. A line lies within a sixth of a cell of its boundary and a cell is at
// least one pixel wide, so 1 <= x < width here. The lines are drawn again from stream 1.
void StampColumnKnobs(CPuzzle& puzzle)
{
    const int32_t width = g_pictureWidth;
    const int32_t height = g_pictureHeight;
    const uint16_t* map = puzzle.pieceMap.get();
    for (int32_t j = 1; j < puzzle.columns; ++j) {
        Wave wave = DrawWave(puzzle.columns, width);
        double next = 0.5 * puzzle.cellHeight;
        for (int32_t y = 0; y < height; ++y) {
            if (y > next) {
                double sine = Sine(wave, y);
                int32_t x = LinePosition(j, sine, puzzle.cellWidth);
                int32_t direction = KnobDirection(sine);
                PieceId owner = direction > 0 ? OwnerAt(map, width, x, y) : OwnerAt(map, width, x - 1, y);
                puzzle.StampHorizontalKnob(x, y, direction, owner, puzzle.cellWidth, puzzle.cellHeight);
                next = next + puzzle.cellHeight;
            }
        }
    }
}

// The same along each row line, at the first pixel column past the middle of each cell column.
void StampRowKnobs(CPuzzle& puzzle)
{
    const int32_t width = g_pictureWidth;
    const int32_t height = g_pictureHeight;
    const uint16_t* map = puzzle.pieceMap.get();
    for (int32_t j = 1; j < puzzle.rows; ++j) {
        Wave wave = DrawWave(puzzle.rows, height);
        double next = 0.5 * puzzle.cellWidth;
        for (int32_t x = 0; x < width; ++x) {
            if (x > next) {
                double sine = Sine(wave, x);
                int32_t y = LinePosition(j, sine, puzzle.cellHeight);
                int32_t direction = KnobDirection(sine);
                PieceId owner = direction > 0 ? OwnerAt(map, width, x, y) : OwnerAt(map, width, x, y - 1);
                puzzle.StampVerticalKnob(x, y, direction, owner, puzzle.cellWidth, puzzle.cellHeight);
                next = next + puzzle.cellWidth;
            }
        }
    }
}

}  // namespace

double CutSine(double radians)
{
    // Reduce by the nearest multiple of pi/2, with pi/2 split in two so that the reduction stays
    // exact for the arguments of a cut (below a few thousand).
    constexpr double kTwoOverPi = 6.36619772367581382433e-01;
    constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
    constexpr double kHalfPiLow = 6.07710050650619224932e-11;
    const double quarter = radians * kTwoOverPi;
    const double n = static_cast<double>(static_cast<int64_t>(quarter < 0 ? quarter - 0.5 : quarter + 0.5));
    const double x = (radians - n * kHalfPiHigh) - n * kHalfPiLow;
    switch (static_cast<int64_t>(n) & 3) {
    case 0:
        return SineNearZero(x);
    case 1:
        return CosineNearZero(x);
    case 2:
        return -SineNearZero(x);
    default:
        return -CosineNearZero(x);
    }
}

int32_t KnobDirection(double sine)
{
    return sine > 0 ? +1 : -1;
}

void CPuzzle::CutPicture()
{
    const int32_t width = g_pictureWidth;
    const int32_t height = g_pictureHeight;
    if (!pieceMap || !picturePixels)
        return;
    if (!GridFitsPicture(columns, rows, width, height)) {
        BlankCut(pieceMap.get(), picturePixels.get(), width, height);
        return;
    }

    SetStream(seed, 1);
    cellWidth = static_cast<double>(width) / columns;
    cellHeight = static_cast<double>(height) / rows;
    const std::vector<Wave> columnWaves = DrawWaves(columns, width);
    const std::vector<Wave> rowWaves = DrawWaves(rows, height);
    const RowLines rowLines = TraceRowLines(rowWaves, width, height, cellHeight);

    // Every picture row is copied and painted on its own, so bands of rows share the machine's
    // cores; within a row, the lines paint in the same order as one pass over the whole map.
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const bool sectionFits = SectionFits(image.bitmap, width, height, rowBytes);
    SplitAcrossCores(static_cast<size_t>(height), [&](size_t first, size_t end) {
        const int32_t top = static_cast<int32_t>(first);
        const int32_t bottom = static_cast<int32_t>(end);  // the first row after the band
        CopyUprightRows(picturePixels.get(), image.bitmap, sectionFits, top, bottom, height, rowBytes);
        PaintColumnLines(pieceMap.get(), columnWaves, top, bottom, width, cellWidth);
        PaintRowLines(pieceMap.get(), rowLines, top, bottom, width);
    });

    // Stream 1 replays the lines; stream 0 shapes the knobs, and the scatter continues it.
    SetStream(seed, 0);
    SetStream(seed, 1);
    StampColumnKnobs(*this);
    StampRowKnobs(*this);
}

void CPuzzle::StampHorizontalKnob(double x, double y, int32_t direction, PieceId owner,
                                  double cellWidth, double cellHeight)
{
    uint16_t* map = pieceMap.get();
    int32_t rootX = static_cast<int32_t>(x);
    int32_t rootY = static_cast<int32_t>(y);
    SweepKnob(2.0 * columns / g_pictureWidth, direction, cellWidth, cellHeight,
              [&](int32_t offset, int32_t a, int32_t b) {
                  if (map)
                      PutColumnStroke(map, rootX + offset, rootY + b, rootY + a, owner);
              });
}

void CPuzzle::StampVerticalKnob(double x, double y, int32_t direction, PieceId owner,
                                double cellWidth, double cellHeight)
{
    uint16_t* map = pieceMap.get();
    int32_t rootX = static_cast<int32_t>(x);
    int32_t rootY = static_cast<int32_t>(y);
    SweepKnob(1.5 * rows / g_pictureHeight, direction, cellHeight, cellWidth,
              [&](int32_t offset, int32_t a, int32_t b) {
                  if (map)
                      PutRowStroke(map, rootY + offset, rootX + b, rootX + a, owner);
              });
}
