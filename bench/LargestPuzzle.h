// The largest puzzle for benchmarks: its 1600 x 1200 picture as a BMP file, half of it joined into
// one group, and a point to take a piece by.
#pragma once

#include <string>

#include "../tests/support/BmpWriter.h"
#include "../tests/support/ScratchFolder.h"
#include "game/Puzzle.h"

constexpr int32_t kLargestColumns = 80;
constexpr int32_t kLargestRows = 60;

// The picture's file, written once into a scratch folder that lasts as long as the program.
inline const std::string& LargestPicturePath()
{
    static ScratchFolder folder;
    static const std::string path = [] {
        BmpPicture picture;
        picture.width = 1600;
        picture.height = 1200;
        picture.pixel = [](int32_t x, int32_t y) {
            return static_cast<uint32_t>(x * 0x010203 + y * 0x030100) & 0xFFFFFF;
        };
        return folder.Write("picture.bmp", WriteBmp(picture));
    }();
    return path;
}

// Lays the top half of g_puzzle out solved, upright, from the board's top-left corner, and joins
// it into one group of 2,400 pieces; returns its first piece.
inline CPiece* AssembleTopHalf()
{
    for (int32_t row = 0; row < kLargestRows / 2; ++row)
        for (int32_t column = 0; column < kLargestColumns; ++column) {
            CPiece* piece = g_puzzle.PieceById(row * 256 + column);
            piece->rotation = 0;
            piece->BuildSurface(true);
            if (row == 0 && column == 0) {
                piece->x = 0;
                piece->y = 0;
                continue;
            }
            const CPiece* anchor = g_puzzle.PieceById(column > 0 ? piece->id - 1 : piece->id - 256);
            int32_t dx = 0;
            int32_t dy = 0;
            piece->SnapOffset(*anchor, g_puzzle.snapRadius, dx, dy);
            piece->x += dx;
            piece->y += dy;
        }
    for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next)
        g_puzzle.JoinWithBoard(*piece);
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    return g_puzzle.PieceById(0);
}

// The board point of the piece's first opaque pixel, row by row; false for a piece without one.
inline bool FirstOpaquePixel(const CPiece& piece, int32_t& x, int32_t& y)
{
    for (int32_t v = 0; v < piece.height; ++v)
        for (int32_t u = 0; u < piece.width; ++u)
            if (piece.Covers(u, v)) {
                x = piece.x + u;
                y = piece.y + v;
                return true;
            }
    return false;
}
