// The progress file (.djs): its byte format, and storing and rebuilding the puzzle on the board.
// The document class of the shell calls these with the file's bytes and its own fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/Shell.h"

// A 64-byte header, the picture's path in a 272-byte block, then one 8-byte record per piece in
// PieceId order (x, y, rotation, depth; 16 bits each). Little-endian throughout.
constexpr size_t kProgressHeaderSize = 64;
constexpr size_t kPicturePathSize = 272;
constexpr size_t kPieceRecordSize = 8;
constexpr uint32_t kProgressMagic = 0x01010000;
// The first word of the header's reserved bytes holds flags; readers that know none of them read
// it as the zero it always was. Bit 0: the pieces never turn (every rotation is then 0).
constexpr size_t kProgressFlagsOffset = 28;
constexpr uint32_t kProgressUprightOnly = 1;

struct PieceRecord {
    int16_t x;
    int16_t y;
    int16_t rotation;
    int16_t depth;
};

// A progress file as read, before any of it reaches the puzzle.
struct ProgressFile {
    int32_t columns = 0;
    int32_t rows = 0;
    uint32_t seed = 0;
    int32_t elapsed = 0;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    bool uprightOnly = false;
    std::string picturePath;
    std::vector<PieceRecord> records;  // in PieceId order
};

// What the shell shows for any progress file that cannot be loaded.
extern const char* const kProgressOpenFailed;

// Writes the puzzle on the board into out; a document without a picture gives no bytes. A group
// still held is written where it is, above the board as a drop would put it, and stays held: a
// save joins nothing and never completes the puzzle. False (and out empty) when the picture's path
// does not fit its block.
bool StoreProgress(const DocumentFields& document, std::vector<uint8_t>& out);

// Reads and checks a progress file's bytes into file: an offered grid and picture size (a width of
// 0 stands for 800 x 600), a path ended within its block, and for every piece a record with a
// quarter-turn rotation (0 in a game whose pieces never turn) and a stacking place, each from 1
// to N exactly once. Flags it does not know are passed over. Changes nothing else;
// false when the file is damaged.
bool ReadProgressFile(const uint8_t* bytes, size_t size, ProgressFile& file);

// Rebuilds the puzzle from a progress file: header, picture, every piece's position, rotation and
// stacking place, then the joins, the board and its snapshot. Returns null on success, with the
// picture size (UsePictureSize), the document's picture fields and start time taken from the file
// and completed cleared. A file that is damaged, or whose picture cannot be found or decoded, is
// refused with kProgressOpenFailed before anything changes. Memory that cannot be had gives
// kOutOfMemory: before the picture is loaded with nothing changed, after it with the board empty,
// the file's picture size, and the document's picture fields cleared.
const char* LoadProgress(const uint8_t* bytes, size_t size, DocumentFields& document);

// The stored path when a file exists there; otherwise the program's directory joined with the
// stored path's file name (after its last '/' or '\') when a file exists there; otherwise empty.
// Only regular files no larger than the loader reads count.
std::string ResolvePicturePath(const std::string& stored);
