// The puzzle state: CPuzzle, its pieces (CPiece), the board and drag lists and the groups.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image/DibImage.h"
#include "platform/Surface.h"

// Row x 256 + column of a piece in the solved picture.
using PieceId = int32_t;

// Neighbour directions; every four-element array of a piece is in this order.
enum Direction { Right = 0, Down = 1, Left = 2, Up = 3 };
constexpr int32_t kDirectionDelta[4] = {+1, +256, -1, -256};

// Turn a picture vector (dx, dy) into the board vector of a piece of that rotation:
// (dx * cos + dy * sin, -dx * sin + dy * cos).
constexpr int32_t kQuarterCos[4] = {1, 0, -1, 0};
constexpr int32_t kQuarterSin[4] = {0, -1, 0, 1};

// The process-wide picture size of the puzzle on the board (or about to be cut); 800 x 600 until a
// puzzle is started at another size. Written only by UsePictureSize.
extern int32_t g_pictureWidth;
extern int32_t g_pictureHeight;

// Makes width x height the picture size, where a puzzle is started: by the document for a new
// puzzle, before CPuzzle::Start (the preview, the picture and the cut follow it), and by
// LoadProgress once the file's picture has loaded at the size the file names.
void UsePictureSize(int32_t width, int32_t height);

struct Offset {
    int32_t dx;
    int32_t dy;
};

struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

class CPiece {
public:
    CPiece() = default;
    // Releases the surface and buffers and unlinks the piece from its list.
    virtual ~CPiece();
    CPiece(const CPiece&) = delete;
    CPiece& operator=(const CPiece&) = delete;

    // Marks this piece and every unmarked piece reachable through joined links, depth first in
    // direction order; returns how many it marked.
    int32_t MarkGroup();
    // Destroys every node after this one.
    void DeleteFollowing();

    // Rotates, shades (with the second ring of the thick look when thick) and converts the pixels
    // into its colour-keyed surface, made anew only when the piece's shape changes.
    void BuildSurface(bool thick);
    // The two halves of BuildSurface: the surface's size for the rotation, made anew when it
    // changes (false, and no surface, when there is nothing to draw or no memory for it), and
    // the drawing into a surface so shaped.
    bool ShapeSurface();
    void DrawSurface(bool thick);
    // True when the turned piece's pixel at (x, y), from its top-left corner, is opaque: its
    // blue is not 0. False outside the piece or without a surface.
    bool Covers(int32_t x, int32_t y) const;
    // Copies the piece onto a board-sized target at its position, clipped to the target's rows
    // from top up to bottom (all of them by default), skipping transparency.
    void Blit(CSurface* target, int32_t top = 0, int32_t bottom = INT32_MAX);

    // True when this piece and other are in snap contact: same-rotation grid neighbours whose
    // centres lie less than radius from exactly in place. For such neighbours the offset (dx, dy)
    // is written whatever the distance: moving this piece by it puts it exactly in place.
    bool SnapOffset(const CPiece& other, int32_t radius, int32_t& dx, int32_t& dy) const;
    // Links this piece and other when they lie exactly in place beside each other.
    bool TryJoin(CPiece& other);

    int32_t CentreX() const { return x + width / 2; }
    int32_t CentreY() const { return y + height / 2; }

    std::unique_ptr<CSurface> surface;
    std::unique_ptr<uint8_t[]> pixels;        // sourceWidth x sourceHeight x 3, unrotated
    PieceId id = -1;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    Offset toNeighbour[4] = {};
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t rotation = 0;
    CPiece* joined[4] = {};
    uint32_t mark = 0;
    int32_t depth = 0;
    // Place in the board list counted from the top (1 for the top piece), 0 while dragged.
    // Numbered when a drag begins and again when the stack is restacked during one; read only
    // while a group is dragged, by the snap search (which neighbour a walk down the board list
    // would meet first) and the drop (which neighbours lie on the board).
    uint32_t stackPlace = 0;
    // Where the box's top-left corner lies in the solved picture: where its pixels come from.
    int32_t homeX = 0;
    int32_t homeY = 0;
    // Left out of drawing, picking and snapping while only the edge pieces are shown.
    bool hidden = false;
    CPiece* prev = nullptr;
    CPiece* next = nullptr;
};

// Creates a fresh piece after the last node reached from start and returns it.
CPiece* AppendPiece(CPiece* start);
// The first node from start on whose id equals id, or null.
CPiece* FindPiece(CPiece* start, int32_t id);
// Clears mark on start and every node after it.
void ClearMarks(CPiece* start);
// BuildSurface for every piece of the list, the drawing shared among the machine's cores.
void BuildSurfaces(const std::vector<CPiece*>& pieces, bool thick);

class CPuzzle {
public:
    CPuzzle();
    virtual ~CPuzzle();
    CPuzzle(const CPuzzle&) = delete;
    CPuzzle& operator=(const CPuzzle&) = delete;

    void SetReady() { ready = true; }

    // Builds a puzzle from a picture: load and scale, cut, pieces, scatter. False (and an empty
    // board) when the picture cannot be loaded at the size asked for. Memory that cannot be had
    // anywhere in the building throws std::bad_alloc, with the board left empty.
    bool Start(const char* path, int32_t columns, int32_t rows);
    // The two halves of Start, apart for loading a progress file, which must know that the picture
    // loads before it replaces the puzzle on the board, and places the pieces from its records.
    // LoadPicture loads and scales the picture into image at width x height, touching nothing
    // else; false unless it has exactly that size. CutLoadedPicture ends any drag, destroys the
    // pieces and cuts image for the grid at the current picture size (a grid of 0 leaves the board
    // empty), then empties image.
    bool LoadPicture(const char* path, int32_t width, int32_t height);
    void CutLoadedPicture(int32_t columns, int32_t rows);
    // Frees the cut map and the upright picture once the pieces hold their pixels: nothing reads
    // them after that, and they are a sixth of the memory of the largest game.
    void ReleaseCut();
    // Destroys every piece, the cut and the picture: what was made of a puzzle that memory ran
    // out for goes, and the board is empty.
    void EmptyBoard();

    // The cut map and the upright picture copy.
    void CutPicture();
    void StampHorizontalKnob(double x, double y, int32_t direction, PieceId owner, double cellWidth,
                             double cellHeight);
    void StampVerticalKnob(double x, double y, int32_t direction, PieceId owner, double cellWidth,
                           double cellHeight);

    // Creates, extracts and links all pieces, then scatters them.
    void BuildPieces();
    // The first two steps of BuildPieces: creation with extraction, and the neighbour vectors.
    void ExtractPieces();
    // Sets the piece's box around the pixels it owns (bounds found by ExtractPieces) and gives it
    // a transparent buffer of that size, for ExtractPieces to copy the pixels into.
    void FrameOwnedPixels(CPiece& piece, const Rect& owned);
    // The last step of BuildPieces: positions, rotations and surfaces from stream 0.
    void ScatterPieces();
    void ShuffleDepth();
    void KeepInsideBoard();

    // Rules of play with the left button; called by the view.
    void Tick();
    bool PickUp(int32_t x, int32_t y);
    void Drop();
    CPiece* HitTest(int32_t x, int32_t y);
    // True when the piece was linked with a board piece it was not linked with before.
    bool JoinWithBoard(CPiece& piece);
    // While a group is dragged: the first board piece (in stacking order) in snap contact with
    // dragged; correction receives the offset that puts dragged in place beside it.
    bool FindSnap(const CPiece& dragged, Offset& correction);
    void Complete();

    // Turning and restacking; called by the view.
    bool TurnOrRestack(int32_t x, int32_t y);
    void TurnGroup();
    void SendGroupToBack(CPiece& piece);
    void ReverseDepth();

    // Play aids, called by the view's commands.
    // True for a piece on the picture's border.
    bool IsEdgePiece(PieceId id) const;
    // Hides every group without an edge piece while g_settings.edgesOnly is set, shows every piece
    // otherwise; called when the switch flips and when a puzzle starts or loads. Nothing moves.
    void ApplyEdgeFilter();
    // Lays the loose pieces that are shown (those joined to none) out without overlap over the
    // part of area that no group covers, in stacking order, row by row, each keeping its turn;
    // the board is redrawn. Pieces beyond the room are dealt again over the same places, so
    // that no place holds more than one more piece than another. Nothing happens during a drag.
    void Spread(const Rect& area);
    // Called by the view some half a second after a drop that joined: the joined group is drawn
    // again without its highlight. Nothing happens when no highlight is shown.
    void EndJoinHighlight();
    bool JoinHighlighted() const { return joinHighlight.right > joinHighlight.left; }
    // Where the top-left corner of the faint picture under the pieces lies on the table.
    void GhostOrigin(int32_t& x, int32_t& y) const;

    // Drawing.
    void DrawBoard(CSurface* target);
    // The rows from firstRow up to endRow of the back buffer drawn anew.
    void DrawBoardRows(int32_t firstRow, int32_t endRow);
    void SnapshotBoard();
    void ComputeBoardColour();
    // Builds every board piece's surface again in a new look; the board is not redrawn.
    void RebuildSurfaces(bool thick);

    // The piece with the given id, or null; the same answer as FindPiece(&sentinel, id), without
    // walking the list. Valid between ExtractPieces and the next Start.
    CPiece* PieceById(PieceId id) const;
    // Rebuilds that index from the board and drag lists, for pieces put together by hand.
    void IndexPieces();

    std::unique_ptr<CSurface> snapshot;
    Rect groupBounds = {};
    CDibImage image;
    int32_t columns = 0;
    int32_t rows = 0;
    std::unique_ptr<uint16_t[]> pieceMap;       // one PieceId per picture pixel
    std::unique_ptr<uint8_t[]> picturePixels;   // top line first, every channel at least 8
    uint32_t snapSounded = 0;
    uint32_t boardColour = 0;
    uint32_t drawCursor = 0;
    uint32_t cursorShown = 0;
    int32_t snapRadius = 0;
    uint32_t fixation = 0;
    CPiece sentinel;
    CPiece* bottom = nullptr;
    // The grabbed piece, first of the drag list (chained through next); null when nothing is held.
    // The one record of a drag: a group is dragged exactly while this is set.
    CPiece* dragGroup = nullptr;
    int32_t grabX = 0;
    int32_t grabY = 0;
    uint32_t seed = 0;
    // The pieces of this puzzle were dealt upright and never turn.
    bool uprightOnly = false;
    bool ready = false;
    double cellWidth = 0.0;
    double cellHeight = 0.0;

private:
    void UpdateDrag();
    void MoveGroup(int32_t cursorX, int32_t cursorY);
    void ShiftGroup(int32_t dx, int32_t dy);
    void RestoreUnderGroup();
    void ComputeGroupBounds();
    void GatherGroup(CPiece& grabbed);
    // Draws the dragged pieces, in drag-list order, into groupSurface, so that a frame copies the
    // group with one keyed copy instead of one per piece.
    void ComposeGroup();
    // Destroys the pieces of a group still held (they are outside the board list).
    void DiscardDragGroup();
    // After a drop that joined: every neighbouring group within the snapping distance of its
    // exact place beside the grown group is moved there and joined, until none is left. Returns
    // the group's pieces (marked); moved grows by every box before and after its move.
    std::vector<CPiece*> PullInNeighbours(CPiece& dropped, Rect& moved);
    // Tints the pieces of the group on the back buffer, where they show, until EndJoinHighlight.
    void HighlightGroup(const std::vector<CPiece*>& members);
    // The faint picture for the board colour, made when first drawn after a change.
    void PrepareGhost();
    // Draws the rows from firstRow up to endRow of target: board colour, faint picture, pieces.
    void DrawRows(CSurface& target, int32_t firstRow, int32_t endRow);

    // The back-buffer rectangle that shows a highlight; empty when none is shown.
    Rect joinHighlight = {};
    std::unique_ptr<CSurface> ghost;
    uint32_t ghostColour = 0;

    // Index from PieceId to piece: row * columns + column.
    std::vector<CPiece*> pieceIndex;
    // The dragged group as it looks on the board, groupBounds in size; null when it could not be
    // made (frames then blit each piece).
    std::unique_ptr<CSurface> groupSurface;
};

extern CPuzzle g_puzzle;

// What the shell shows when memory for a puzzle cannot be had.
extern const char* const kOutOfMemory;
