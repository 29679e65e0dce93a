// Piece extraction: each piece's box and own pixels from the cut map, and its neighbour vectors.
#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <vector>

#include "platform/Thread.h"
#include "game/Puzzle.h"

namespace {

// The smallest rectangle holding every pixel a piece owns, both ends included; empty (right <
// left) for a piece that owns none.
Rect EmptyBounds()
{
    return {g_pictureWidth, g_pictureHeight, -1, -1};
}

// Where the run of id that starts at x ends: four owners at a time while all of them match.
int32_t RunEnd(const uint16_t* line, int32_t x, int32_t width, uint16_t id)
{
    static_assert(std::endian::native == std::endian::little);
    const uint64_t four = 0x0001000100010001ull * id;
    int32_t end = x + 1;
    for (; end + 4 <= width; end += 4) {
        uint64_t next;
        std::memcpy(&next, line + end, sizeof(next));
        if (const uint64_t differ = next ^ four)
            return end + std::countr_zero(differ) / 16;
    }
    while (end < width && line[end] == id)
        ++end;
    return end;
}

// One sweep over the map finds every piece's bounds and the runs of one owner each that make up
// a row: a row holds only a few per cell. The copies then follow the runs, so the map is read
// once instead of once for every piece's box around it. A band of rows for each of the machine's
// cores is swept into its own runs and bounds, and copied from them.
struct Run {
    int32_t x;
    int32_t length;
    uint32_t index;  // of the owning piece
};

struct Band {
    size_t first;  // the band's rows, the last one excluded
    size_t end;
    std::vector<Run> runs;
    std::vector<size_t> rowRuns;  // where each row's runs begin, and the end of the last
    std::vector<Rect> bounds;
};

// Bands over the first lines rows of the map, one for each core, each with room for the runs of a
// grid columns wide and for the bounds of count pieces. Every band's memory is taken here, on one
// thread, from the heap the pieces' blocks come from.
std::vector<Band> MakeBands(size_t lines, int32_t columns, size_t count)
{
    std::vector<Band> bands(std::min(CoreCount(), lines));
    for (size_t part = 0; part < bands.size(); ++part) {
        Band& band = bands[part];
        band.first = lines * part / bands.size();
        band.end = lines * (part + 1) / bands.size();
        band.runs.reserve((band.end - band.first) * static_cast<size_t>(columns) * 2);
        band.rowRuns.assign(band.end - band.first + 1, 0);
        band.bounds.assign(count, EmptyBounds());
    }
    return bands;
}

// The band's runs and each piece's bounds within it. Owners outside the grid are skipped.
void SweepBand(Band& band, const uint16_t* map, int32_t width, int32_t rows, int32_t columns)
{
    for (size_t y = band.first; y < band.end; ++y) {
        const uint16_t* line = map + y * static_cast<size_t>(width);
        for (int32_t x = 0; x < width;) {
            const uint16_t id = line[x];
            const int32_t runEnd = RunEnd(line, x, width, id);
            const int32_t row = id >> 8;
            const int32_t column = id & 0xFF;
            if (row < rows && column < columns) {
                const size_t index = static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
                Rect& box = band.bounds[index];
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, runEnd - 1);
                box.top = std::min(box.top, static_cast<int32_t>(y));
                box.bottom = static_cast<int32_t>(y);
                band.runs.push_back({x, runEnd - x, static_cast<uint32_t>(index)});
            }
            x = runEnd;
        }
        band.rowRuns[y - band.first + 1] = band.runs.size();
    }
}

// Each piece's bounds over the whole map, from the bands' own.
std::vector<Rect> MergeBounds(const std::vector<Band>& bands, size_t count)
{
    std::vector<Rect> bounds(count, EmptyBounds());
    for (const Band& band : bands)
        for (size_t index = 0; index < count; ++index) {
            Rect& box = bounds[index];
            const Rect& part = band.bounds[index];
            box = {std::min(box.left, part.left), std::min(box.top, part.top), std::max(box.right, part.right),
                   std::max(box.bottom, part.bottom)};
        }
    return bounds;
}

// Each run of owned pixels is copied whole into its piece, which starts transparent. No two runs
// share a pixel, so each band copies its own.
void CopyBand(const Band& band, const uint8_t* pixels, int32_t width, const std::vector<CPiece*>& pieceIndex)
{
    for (size_t y = band.first; y < band.end; ++y) {
        const uint8_t* line = pixels + y * static_cast<size_t>(width) * 3;
        for (size_t i = band.rowRuns[y - band.first]; i < band.rowRuns[y - band.first + 1]; ++i) {
            const Run& run = band.runs[i];
            CPiece& piece = *pieceIndex[run.index];
            uint8_t* target = piece.pixels.get() + ((y - static_cast<size_t>(piece.y)) * static_cast<size_t>(piece.sourceWidth) +
                                                    static_cast<size_t>(run.x - piece.x)) * 3;
            std::memcpy(target, line + static_cast<size_t>(run.x) * 3, static_cast<size_t>(run.length) * 3);
        }
    }
}

// Runs step on every band, the bands shared among the machine's cores.
template <typename Step>
void ForEachBand(std::vector<Band>& bands, Step step)
{
    SplitAcrossCores(bands.size(), [&](size_t firstBand, size_t endBand) {
        for (Band& band : std::span(bands).subspan(firstBand, endBand - firstBand))
            step(band);
    });
}

// Appends the grid's pieces row by row from the left, each framed around the pixels it owns, and
// indexes them; returns the last one. Appending after the last piece made, not from the
// sentinel, keeps creation linear in the number of pieces; the index lets the neighbour step find
// pieces without walking the list.
CPiece* CreatePieces(CPuzzle& puzzle, const std::vector<Rect>& bounds, std::vector<CPiece*>& pieceIndex)
{
    pieceIndex.assign(bounds.size(), nullptr);
    CPiece* last = &puzzle.sentinel;
    while (last->next)
        last = last->next;
    for (int32_t r = 0; r < puzzle.rows; ++r)
        for (int32_t c = 0; c < puzzle.columns; ++c) {
            const size_t index = static_cast<size_t>(r) * static_cast<size_t>(puzzle.columns) + static_cast<size_t>(c);
            CPiece* piece = AppendPiece(last);
            piece->id = r * 256 + c;
            puzzle.FrameOwnedPixels(*piece, bounds[index]);
            pieceIndex[index] = piece;
            last = piece;
        }
    return last;
}

// Each piece's vector from its box centre to that of each neighbour it has.
void MeasureNeighbourVectors(CPuzzle& puzzle)
{
    for (CPiece* piece = puzzle.sentinel.next; piece; piece = piece->next)
        for (int d = Right; d <= Up; ++d) {
            const CPiece* neighbour = puzzle.PieceById(piece->id + kDirectionDelta[d]);
            if (!neighbour)
                continue;
            piece->toNeighbour[d] = {
                (neighbour->x + neighbour->sourceWidth / 2) - (piece->x + piece->sourceWidth / 2),
                (neighbour->y + neighbour->sourceHeight / 2) - (piece->y + piece->sourceHeight / 2)};
        }
}

}  // namespace

void CPuzzle::ExtractPieces()
{
    const int32_t width = g_pictureWidth;
    const int32_t height = g_pictureHeight;
    const size_t count = static_cast<size_t>(std::max(rows, 0)) * static_cast<size_t>(std::max(columns, 0));

    const uint16_t* map = pieceMap.get();
    const bool cut = map && picturePixels && height > 0;
    std::vector<Band> bands = MakeBands(cut ? static_cast<size_t>(height) : 0, columns, count);
    ForEachBand(bands, [&](Band& band) { SweepBand(band, map, width, rows, columns); });
    const std::vector<Rect> bounds = MergeBounds(bands, count);

    bottom = CreatePieces(*this, bounds, pieceIndex);
    ForEachBand(bands, [&](const Band& band) { CopyBand(band, picturePixels.get(), width, pieceIndex); });
    MeasureNeighbourVectors(*this);
}

void CPuzzle::FrameOwnedPixels(CPiece& piece, const Rect& owned)
{
    Rect box = owned;
    // A piece without pixels cannot come from a cut of the program's own grids; should one
    // occur, it gets a small transparent box at its cell's middle instead of a negative size.
    if (box.right < box.left) {
        box.left = box.right = static_cast<int32_t>((piece.id % 256 + 0.5) * cellWidth);
        box.top = box.bottom = static_cast<int32_t>((piece.id / 256 + 0.5) * cellHeight);
    }

    // Two transparent pixels on the left and top, two or three on the right and bottom, so that
    // both sides are even and the centre of a turned piece stays on a pixel.
    piece.sourceWidth = (box.right - box.left + 6) & ~1;
    piece.sourceHeight = (box.bottom - box.top + 6) & ~1;
    piece.x = box.left - 2;
    piece.y = box.top - 2;
    piece.homeX = piece.x;
    piece.homeY = piece.y;
    piece.pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(piece.sourceWidth) *
                                               static_cast<size_t>(piece.sourceHeight) * 3);
}
