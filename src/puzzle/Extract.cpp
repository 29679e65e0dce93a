// Piece extraction: each piece's box and own pixels from the cut map, and its neighbour vectors.
#include <algorithm>
#include <vector>

#include "puzzle/Puzzle.h"

namespace {

constexpr int32_t kSparePixels = 2;
constexpr int32_t kBlock = 16;

// True when one of count map values equals id. Blocks of a fixed size let the compiler test
// many values at once.
bool RowHolds(const uint16_t* line, int32_t count, uint16_t id)
{
    int32_t found = 0;
    int32_t x = 0;
    for (; x + kBlock <= count; x += kBlock)
        for (int32_t k = 0; k < kBlock; ++k)
            found += line[x + k] == id;
    for (; x < count; ++x)
        found += line[x] == id;
    return found != 0;
}

}  // namespace

void CPuzzle::ExtractPieces()
{
    // Appending after the last piece made, not from the sentinel, keeps creation linear in the
    // number of pieces; the index lets the neighbour step find pieces without walking the list.
    pieceIndex.assign(static_cast<size_t>(std::max(rows, 0)) * static_cast<size_t>(std::max(columns, 0)),
                      nullptr);
    CPiece* last = &sentinel;
    while (last->next)
        last = last->next;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            CPiece* piece = AppendPiece(last);
            piece->id = r * 256 + c;
            ExtractPiece(*piece);
            pieceIndex[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] = piece;
            last = piece;
        }
    bottom = last;

    for (CPiece* piece = sentinel.next; piece; piece = piece->next)
        for (int d = Right; d <= Up; ++d) {
            const CPiece* neighbour = PieceById(piece->id + kDirectionDelta[d]);
            if (!neighbour)
                continue;
            piece->toNeighbour[d] = {
                (neighbour->x + neighbour->sourceWidth / 2) - (piece->x + piece->sourceWidth / 2),
                (neighbour->y + neighbour->sourceHeight / 2) - (piece->y + piece->sourceHeight / 2)};
        }
}

void CPuzzle::ExtractPiece(CPiece& piece)
{
    const int32_t width = g_pictureWidth;
    const int32_t height = g_pictureHeight;
    const int32_t row = piece.id / 256;
    const int32_t column = piece.id % 256;
    const uint16_t* map = pieceMap.get();

    // A piece reaches at most one cell from its cell's middle, except on cells of two or three
    // pixels, where a knob can take its owner from a pixel its neighbouring line's knob just
    // stamped and so reach one pixel farther. Two spare pixels keep every piece inside the
    // window; on larger cells they find nothing more.
    const int32_t centreX = static_cast<int32_t>((column + 0.5) * cellWidth);
    const int32_t centreY = static_cast<int32_t>((row + 0.5) * cellHeight);
    const int32_t reachX = static_cast<int32_t>(cellWidth) + kSparePixels;
    const int32_t reachY = static_cast<int32_t>(cellHeight) + kSparePixels;
    const int32_t top = std::max(centreY - reachY, 0);
    const int32_t lowest = std::min(centreY + reachY, height - 1);
    const int32_t left = std::max(centreX - reachX, 0);
    // Scanning past the window only ever finds more of the piece's own pixels, so the window is
    // widened to whole blocks while the picture allows.
    const int32_t span = centreX + reachX - left + 1;
    const int32_t right = std::min(left + (span + kBlock - 1) / kBlock * kBlock, width) - 1;

    // The first and the last owned column of each window row (last < first: none); only pixels
    // between them are copied below.
    struct RowSpan {
        int32_t first;
        int32_t last;
    };
    std::vector<RowSpan> spans;
    const uint16_t id = static_cast<uint16_t>(piece.id);
    int32_t minX = width;
    int32_t minY = height;
    int32_t maxX = -1;
    int32_t maxY = -1;
    if (map && picturePixels && piece.id >= 0 && piece.id <= 0xFFFF && top <= lowest && left <= right) {
        spans.assign(static_cast<size_t>(lowest - top + 1), RowSpan{0, -1});
        for (int32_t y = top; y <= lowest; ++y) {
            const uint16_t* line = map + static_cast<size_t>(y) * static_cast<size_t>(width);
            if (!RowHolds(line + left, right - left + 1, id))
                continue;
            int32_t first = left;
            while (line[first] != id)
                ++first;
            int32_t last = right;
            while (line[last] != id)
                --last;
            spans[static_cast<size_t>(y - top)] = {first, last};
            minX = std::min(minX, first);
            maxX = std::max(maxX, last);
            minY = std::min(minY, y);
            maxY = y;
        }
    }
    // A piece without pixels cannot come from a cut of the program's own grids; should one
    // occur, it gets a small transparent box at its cell's middle instead of a negative size.
    const bool owned = maxX >= 0;
    if (!owned) {
        minX = maxX = centreX;
        minY = maxY = centreY;
    }

    // Two transparent pixels on the left and top, two or three on the right and bottom, so that
    // both sides are even and the centre of a turned piece stays on a pixel.
    piece.sourceWidth = (maxX - minX + 6) & ~1;
    piece.sourceHeight = (maxY - minY + 6) & ~1;
    piece.x = minX - 2;
    piece.y = minY - 2;
    piece.pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(piece.sourceWidth) *
                                               static_cast<size_t>(piece.sourceHeight) * 3);
    if (!owned)
        return;

    // The buffer starts transparent; within each row's span, pixels of other pieces are masked.
    for (int32_t y = minY; y <= maxY; ++y) {
        const RowSpan& row = spans[static_cast<size_t>(y - top)];
        if (row.last < row.first)
            continue;
        const size_t first = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(row.first);
        const uint16_t* owner = map + first;
        const uint8_t* source = picturePixels.get() + first * 3;
        uint8_t* target = piece.pixels.get() +
                          (static_cast<size_t>(y - piece.y) * static_cast<size_t>(piece.sourceWidth) +
                           static_cast<size_t>(row.first - piece.x)) * 3;
        for (int32_t i = 0; i <= row.last - row.first; ++i) {
            const uint8_t keep = owner[i] == id ? 0xFF : 0;
            target[i * 3 + 0] = source[i * 3 + 0] & keep;
            target[i * 3 + 1] = source[i * 3 + 1] & keep;
            target[i * 3 + 2] = source[i * 3 + 2] & keep;
        }
    }
}
