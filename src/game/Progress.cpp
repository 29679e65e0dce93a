// The progress file: writing the puzzle on the board, and reading a file into a plain record that is
// checked completely before the puzzle is rebuilt from it.
#include "game/Progress.h"

#include <cstring>
#include <new>

#include "image/Kld.h"
#include "platform/Bytes.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "game/Grids.h"
#include "game/Puzzle.h"
#include "game/Settings.h"
#include "game/Shell.h"

const char* const kProgressOpenFailed = "ドキュメントのオープンに失敗しました。";

namespace {

// Puts the pieces into the stored stacking order; every depth 1..N occurs once.
void RestackByDepth(CPuzzle& puzzle, const std::vector<CPiece*>& byDepth)
{
    CPiece* above = &puzzle.sentinel;
    for (size_t depth = 1; depth < byDepth.size(); ++depth) {
        CPiece* piece = byDepth[depth];
        above->next = piece;
        piece->prev = above;
        above = piece;
    }
    above->next = nullptr;
    puzzle.bottom = above;
}

}  // namespace

bool ReadProgressFile(const uint8_t* bytes, size_t size, ProgressFile& file)
{
    if (size < kProgressHeaderSize + kPicturePathSize)
        return false;
    file.columns = ReadInt32(bytes + 4);
    file.rows = ReadInt32(bytes + 8);
    file.seed = ReadUint32(bytes + 12);
    file.elapsed = ReadInt32(bytes + 16);
    file.pictureWidth = ReadInt32(bytes + 20);
    file.pictureHeight = ReadInt32(bytes + 24);
    file.uprightOnly = (ReadUint32(bytes + kProgressFlagsOffset) & kProgressUprightOnly) != 0;
    if (file.pictureWidth == 0) {
        file.pictureWidth = 800;
        file.pictureHeight = 600;
    }
    if (!IsOfferedGrid(file.columns, file.rows))
        return false;
    if (!IsOfferedPictureSize(file.pictureWidth, file.pictureHeight))
        return false;

    const uint8_t* pathBlock = bytes + kProgressHeaderSize;
    const void* end = std::memchr(pathBlock, 0, kPicturePathSize);
    if (!end)
        return false;
    file.picturePath.assign(reinterpret_cast<const char*>(pathBlock),
                            static_cast<const uint8_t*>(end) - pathBlock);

    size_t count = static_cast<size_t>(file.columns) * static_cast<size_t>(file.rows);
    if (size - kProgressHeaderSize - kPicturePathSize < count * kPieceRecordSize)
        return false;
    std::vector<bool> depthSeen(count + 1, false);
    const uint8_t* record = pathBlock + kPicturePathSize;
    file.records.resize(count);
    for (PieceRecord& piece : file.records) {
        piece = {ReadInt16(record), ReadInt16(record + 2), ReadInt16(record + 4), ReadInt16(record + 6)};
        if (piece.rotation < 0 || piece.rotation > 3 || (file.uprightOnly && piece.rotation != 0))
            return false;
        // Every stacking place from 1 to N exactly once.
        if (piece.depth < 1 || static_cast<size_t>(piece.depth) > count || depthSeen[piece.depth])
            return false;
        depthSeen[piece.depth] = true;
        record += kPieceRecordSize;
    }
    return true;
}

std::string ResolvePicturePath(const std::string& stored)
{
    // The path comes from the file: follow it only to a file the loader would read at all (a
    // cipher file, the largest kind, holds the largest picture file behind its header).
    if (FileExistsWithin(stored, kKldLargestFile))
        return stored;
    size_t separator = stored.find_last_of("/\\");
    if (separator != std::string::npos) {
        std::string candidate = ProgramDirectory() + stored.substr(separator + 1);
        if (FileExistsWithin(candidate, kKldLargestFile))
            return candidate;
    }
    return {};
}

bool StoreProgress(const DocumentFields& document, std::vector<uint8_t>& out)
{
    out.clear();
    if (document.pictureName.empty())
        return true;
    if (document.picturePath.size() >= kPicturePathSize)
        return false;
    if (!g_puzzle.sentinel.next && !g_puzzle.dragGroup)
        return true;

    size_t count = static_cast<size_t>(g_puzzle.columns) * static_cast<size_t>(g_puzzle.rows);
    out.assign(kProgressHeaderSize + kPicturePathSize + count * kPieceRecordSize, 0);
    WriteUint32(out.data(), kProgressMagic);
    WriteInt32(out.data() + 4, g_puzzle.columns);
    WriteInt32(out.data() + 8, g_puzzle.rows);
    WriteUint32(out.data() + 12, g_puzzle.seed);
    WriteUint32(out.data() + 16, static_cast<uint32_t>(CurrentTime() - document.startTime));
    WriteInt32(out.data() + 20, g_pictureWidth);
    WriteInt32(out.data() + 24, g_pictureHeight);
    WriteUint32(out.data() + kProgressFlagsOffset, g_puzzle.uprightOnly ? kProgressUprightOnly : 0);
    std::memcpy(out.data() + kProgressHeaderSize, document.picturePath.data(), document.picturePath.size());

    // A group still held is numbered above the board, where the drop will put it. Dropping it
    // here could join the last pieces and open the completion dialog in the middle of a save.
    int32_t depth = 0;
    for (CPiece* list : {g_puzzle.dragGroup, g_puzzle.sentinel.next})
        for (CPiece* piece = list; piece; piece = piece->next)
            piece->depth = ++depth;
    size_t offset = kProgressHeaderSize + kPicturePathSize;
    for (int32_t row = 0; row < g_puzzle.rows; ++row)
        for (int32_t column = 0; column < g_puzzle.columns; ++column) {
            const CPiece* piece = g_puzzle.PieceById(row * 256 + column);
            if (!piece) {
                out.clear();
                return false;
            }
            uint8_t* record = out.data() + offset;
            WriteUint16(record, static_cast<uint16_t>(piece->x));
            WriteUint16(record + 2, static_cast<uint16_t>(piece->y));
            WriteUint16(record + 4, static_cast<uint16_t>(piece->rotation));
            WriteUint16(record + 6, static_cast<uint16_t>(piece->depth));
            offset += kPieceRecordSize;
        }
    return true;
}

namespace {

// Replaces the puzzle on the board with the one of a checked progress file, whose picture is loaded.
void RebuildPuzzle(const ProgressFile& file, const std::string& resolved, DocumentFields& document)
{
    Shell().ShowPreviewPicture(resolved);
    g_puzzle.seed = file.seed;
    g_puzzle.uprightOnly = file.uprightOnly;
    // The stored layout replaces the scatter, so the pieces are placed and built once, from the file.
    g_puzzle.CutLoadedPicture(file.columns, file.rows);
    g_puzzle.ExtractPieces();
    g_puzzle.ReleaseCut();

    std::vector<CPiece*> byDepth(file.records.size() + 1, nullptr);
    size_t index = 0;
    for (int32_t row = 0; row < file.rows; ++row)
        for (int32_t column = 0; column < file.columns; ++column) {
            const PieceRecord& record = file.records[index++];
            CPiece* piece = g_puzzle.PieceById(row * 256 + column);
            piece->x = record.x;
            piece->y = record.y;
            piece->rotation = record.rotation;
            byDepth[record.depth] = piece;
        }
    BuildSurfaces(std::vector<CPiece*>(byDepth.begin() + 1, byDepth.end()), g_settings.pieceMode != 0);
    RestackByDepth(g_puzzle, byDepth);

    // The joins are not stored: every pair that lies exactly in place is joined again.
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next) {
        piece->mark = 0;
        piece->depth = 0;
        g_puzzle.JoinWithBoard(*piece);
    }
    g_puzzle.ApplyEdgeFilter();
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();

    document.picturePath = resolved;
    size_t separator = file.picturePath.find_last_of("/\\");
    document.pictureName =
        separator == std::string::npos ? resolved : file.picturePath.substr(separator + 1);
    document.startTime = static_cast<int32_t>(CurrentTime() - file.elapsed);
    document.completed = 0;
}

}  // namespace

const char* LoadProgress(const uint8_t* bytes, size_t size, DocumentFields& document)
{
    ProgressFile file;
    std::string resolved;
    // The picture is loaded, at the file's size, before anything changes: a picture that no longer
    // decodes, or memory that runs out before then, leaves the puzzle on the board and the picture
    // size as they were.
    try {
        if (!ReadProgressFile(bytes, size, file))
            return kProgressOpenFailed;
        resolved = ResolvePicturePath(file.picturePath);
        if (resolved.empty() || !g_puzzle.LoadPicture(resolved.c_str(), file.pictureWidth, file.pictureHeight))
            return kProgressOpenFailed;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    // From here on the puzzle on the board is replaced: the preview and the cut are at the file's size.
    UsePictureSize(file.pictureWidth, file.pictureHeight);
    try {
        RebuildPuzzle(file, resolved, document);
    } catch (const std::bad_alloc&) {
        // Half a puzzle is no puzzle: the board is left empty, and the document without a picture.
        g_puzzle.EmptyBoard();
        g_puzzle.DrawBoard(nullptr);
        g_puzzle.SnapshotBoard();
        document.pictureName.clear();
        document.picturePath.clear();
        return kOutOfMemory;
    }
    return nullptr;
}
