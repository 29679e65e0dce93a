// Synthetic pictures and cut-ready puzzles for the puzzle tests.
#include "TestPicture.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Builds a synthetic picture, prepares a puzzle around it and checks what the cut and the
// extraction made of it. PrepareCut comes first: it sets the global picture size, fills the image
// and allocates the two buffers the cut writes. After CutPicture the map checks and the hash
// apply; PiecesCoverPictureOnce also needs ExtractPieces. The checks take the size from the
// globals, not from the puzzle, so a puzzle must be checked before another of a different size is
// prepared.
void SyntheticColour(int32_t x, int32_t y, uint8_t* pixel)
{
    if (x == 0 && y == 0) {
        pixel[0] = pixel[1] = pixel[2] = 0;
        return;
    }
    if (x == 1 && y == 0) {
        pixel[0] = 5;
        pixel[1] = 200;
        pixel[2] = 7;
        return;
    }
    // The casts wrap modulo 256, so x = 40, y = 0 gives 280 - 256 = 24. The third channel runs
    // from 0 to 12 and so falls on both sides of the cut's minimum of 8.
    pixel[0] = static_cast<uint8_t>(x * 7 + y * 3);
    pixel[1] = static_cast<uint8_t>(x ^ y);
    pixel[2] = static_cast<uint8_t>((x * y) % 13);
}

void FillSyntheticPicture(CDibImage& image, int32_t width, int32_t height)
{
    auto section = std::make_unique<CDibSection>();
    section->width = width;
    section->height = height;
    // Rows are padded to a multiple of 4 bytes: a width of 150 needs 450 bytes and gets 452.
    section->stride = (3 * width + 3) & ~3;
    section->pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(section->stride) * height);
    // Rows are stored bottom-up, as in a DIB of positive height: picture row 0 goes to the last
    // row of the buffer.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            SyntheticColour(x, y, section->pixels.get() + static_cast<size_t>(height - 1 - y) * section->stride + x * 3);
    image.bitmap = {};
    image.bitmap.bmWidth = width;
    image.bitmap.bmHeight = height;
    image.bitmap.bmWidthBytes = section->stride;
    image.bitmap.bmPlanes = 1;
    image.bitmap.bmBitsPixel = 24;
    // Taken before the move below empties the local pointer. Moving the section leaves its buffer
    // in place, so bmBits stays valid while the image keeps that section.
    image.bitmap.bmBits = section->pixels.get();
    image.section = std::move(section);
}

void PrepareCut(CPuzzle& puzzle, int32_t width, int32_t height, int32_t columns, int32_t rows,
                uint32_t seed)
{
    g_pictureWidth = width;
    g_pictureHeight = height;
    FillSyntheticPicture(puzzle.image, width, height);
    puzzle.columns = columns;
    puzzle.rows = rows;
    puzzle.seed = seed;
    const size_t count = static_cast<size_t>(width) * height;
    puzzle.pieceMap = std::make_unique<uint16_t[]>(count + kMapGuardValues);
    // The guard lies directly behind the last map value, so a write just past the map changes it.
    std::fill(puzzle.pieceMap.get() + count, puzzle.pieceMap.get() + count + kMapGuardValues, kMapGuard);
    puzzle.picturePixels = std::make_unique<uint8_t[]>(count * 3);
}

bool MapGuardIntact(const CPuzzle& puzzle)
{
    const size_t count = static_cast<size_t>(g_pictureWidth) * g_pictureHeight;
    const uint16_t* guard = puzzle.pieceMap.get() + count;
    return std::all_of(guard, guard + kMapGuardValues, [](uint16_t value) { return value == kMapGuard; });
}

// FNV-1a in 64 bits over the map, then the picture copy. Each map value goes in low byte first,
// 0x0201 as 01 then 02, so the pinned hash doesn't depend on byte order.
uint64_t HashCut(const CPuzzle& puzzle)
{
    uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    const size_t count = static_cast<size_t>(g_pictureWidth) * g_pictureHeight;
    for (size_t i = 0; i < count; ++i) {
        add(static_cast<uint8_t>(puzzle.pieceMap[i] & 0xFF));
        add(static_cast<uint8_t>(puzzle.pieceMap[i] >> 8));
    }
    for (size_t i = 0; i < count * 3; ++i)
        add(puzzle.picturePixels[i]);
    return hash;
}

// Repeats the step of NextRandom without touching the streams; unsigned overflow supplies the
// modulo 2^32. From 0, two steps give 1 and then 1566083942.
uint32_t AdvanceState(uint32_t state, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        state = state * 1566083941u + 1u;
    return state;
}

testing::AssertionResult MapIsValid(const CPuzzle& puzzle)
{
    const size_t count = static_cast<size_t>(g_pictureWidth) * g_pictureHeight;
    for (size_t i = 0; i < count; ++i) {
        uint16_t value = puzzle.pieceMap[i];
        // The low byte is the column and the high byte the row: 0x0203 is column 3 in row 2.
        if ((value & 0xFF) >= puzzle.columns || (value >> 8) >= puzzle.rows)
            return testing::AssertionFailure() << "map value " << value << " at " << i % g_pictureWidth
                                               << "," << i / g_pictureWidth;
    }
    return testing::AssertionSuccess();
}

namespace {

// Only 0,0,0 counts as transparent. The cut raises every channel to at least 8, so a copied
// picture pixel can't be mistaken for margin.
bool Opaque(const CPiece& piece, int32_t u, int32_t v)
{
    const uint8_t* pixel = piece.pixels.get() + (static_cast<size_t>(v) * piece.sourceWidth + u) * 3;
    return pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
}

}  // namespace

testing::AssertionResult PiecesCoverPictureOnce(const CPuzzle& puzzle)
{
    const int32_t width = g_pictureWidth;
    const int32_t height = g_pictureHeight;
    std::vector<uint8_t> owners(static_cast<size_t>(width) * height, 0);
    const CPiece* piece = puzzle.sentinel.next;
    for (int32_t r = 0; r < puzzle.rows; ++r)
        for (int32_t c = 0; c < puzzle.columns; ++c, piece = piece->next) {
            // Tested before anything else reads the piece, so a list that ends early fails here
            // instead of dereferencing null.
            if (!piece || piece->id != r * 256 + c)
                return testing::AssertionFailure() << "piece " << r << "," << c << " missing or out of order";
            if (piece->sourceWidth % 2 != 0 || piece->sourceHeight % 2 != 0)
                return testing::AssertionFailure() << "odd box of piece " << piece->id;
            // Inverted start bounds: the first opaque pixel replaces all four, and maxU stays -1
            // if there is none.
            int32_t minU = piece->sourceWidth, minV = piece->sourceHeight, maxU = -1, maxV = -1;
            for (int32_t v = 0; v < piece->sourceHeight; ++v)
                for (int32_t u = 0; u < piece->sourceWidth; ++u) {
                    if (!Opaque(*piece, u, v))
                        continue;
                    minU = std::min(minU, u);
                    minV = std::min(minV, v);
                    maxU = std::max(maxU, u);
                    maxV = std::max(maxV, v);
                    // Holds only for pieces as extracted, neither moved nor turned, when box
                    // position plus offset is the picture position.
                    const int32_t x = piece->x + u;
                    const int32_t y = piece->y + v;
                    if (x < 0 || x >= width || y < 0 || y >= height)
                        return testing::AssertionFailure() << "piece " << piece->id << " opaque outside the picture";
                    const size_t at = static_cast<size_t>(y) * width + x;
                    if (puzzle.pieceMap[at] != piece->id ||
                        std::memcmp(piece->pixels.get() + (static_cast<size_t>(v) * piece->sourceWidth + u) * 3,
                                    puzzle.picturePixels.get() + at * 3, 3) != 0)
                        return testing::AssertionFailure() << "piece " << piece->id << " pixel " << x << "," << y
                                                           << " not its own picture pixel";
                    if (owners[at]++ != 0)
                        return testing::AssertionFailure() << "pixel " << x << "," << y << " owned twice";
                }
            if (maxU < 0)
                return testing::AssertionFailure() << "piece " << piece->id << " owns nothing";
            const int32_t right = piece->sourceWidth - 1 - maxU;
            const int32_t bottom = piece->sourceHeight - 1 - maxV;
            // The extra pixel right or below makes the box even: 51 own columns plus 2 + 2 give
            // 55, so the box is 56 wide and the right margin 3.
            if (minU != 2 || minV != 2 || right < 2 || right > 3 || bottom < 2 || bottom > 3)
                return testing::AssertionFailure() << "piece " << piece->id << " margins " << minU << "," << minV
                                                   << "," << right << "," << bottom;
        }
    if (piece)
        return testing::AssertionFailure() << "more pieces than the grid has";
    for (size_t i = 0; i < owners.size(); ++i)
        if (owners[i] != 1)
            return testing::AssertionFailure() << "pixel " << i % width << "," << i / width << " owned by no piece";
    return testing::AssertionSuccess();
}
