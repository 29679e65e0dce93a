// Shared fixture of the play tests: a fake shell and window, and square pieces made by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/FakeWindow.h"
#include "game/Display.h"
#include "game/Puzzle.h"
#include "game/Settings.h"
#include "game/Shell.h"

class CFakeShell : public CShell {
public:
    void CursorPosition(int32_t& x, int32_t& y) override
    {
        x = cursorX;
        y = cursorY;
    }
    bool IsMainWindowMinimised() override { return false; }
    void PlaySnapSound() override { ++snapSounds; }
    void ShowPreviewPicture(const std::string& path) override { previews.push_back(path); }
    DocumentFields* ActiveDocument() override { return &document; }
    void ShowCompletion(const std::string& savedPicture, int32_t startTime) override
    {
        completions.push_back({savedPicture, startTime});
    }

    struct Completion {
        std::string savedPicture;
        int32_t startTime;
    };
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    int snapSounds = 0;
    std::vector<std::string> previews;
    DocumentFields document;
    std::vector<Completion> completions;
};

// Every test starts from an empty board of 640 x 480 with a fake shell and snapping distance 8,
// whatever the tests before it left behind.
class PlayTest : public ::testing::Test {
protected:
    static constexpr int32_t kCell = 16;  // distance between neighbouring centres when solved

    void SetUp() override
    {
        InstallShell(&shell);
        ASSERT_TRUE(g_display.InitWindowed(&window));
        g_puzzle.SetReady();
        g_puzzle.snapRadius = 8;
        g_settings.soundEffects = 1;
        ClearBoard();
    }
    void TearDown() override
    {
        ClearBoard();
        InstallShell(nullptr);
        g_display.ReleaseAll();
        g_display.window = nullptr;
    }

    // Empties the board without the rules of a drop, and forgets what the last drag left: the
    // click state that the view's next frame would clear, and the snapshot.
    static void ClearBoard()
    {
        g_puzzle.CutLoadedPicture(0, 0);
        g_puzzle.IndexPieces();
        g_puzzle.snapSounded = 0;
        g_puzzle.snapshot.reset();
    }

    // A piece of size width x height, opaque but for a transparent margin of two pixels, appended
    // below every other piece. Neighbours lie kCell apart in the solved picture.
    static CPiece* AddPiece(PieceId id, int32_t x, int32_t y, int32_t rotation = 0, int32_t width = 20,
                            int32_t height = 20)
    {
        CPiece* piece = AppendPiece(&g_puzzle.sentinel);
        g_puzzle.bottom = piece;
        piece->id = id;
        piece->sourceWidth = width;
        piece->sourceHeight = height;
        piece->pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height * 3);
        for (int32_t v = 2; v < height - 2; ++v)
            for (int32_t u = 2; u < width - 2; ++u)
                for (int channel = 0; channel < 3; ++channel)
                    piece->pixels[(static_cast<size_t>(v) * width + u) * 3 + channel] =
                        static_cast<uint8_t>(40 + (id * 7 + channel * 50) % 200);
        piece->toNeighbour[Right] = {kCell, 0};
        piece->toNeighbour[Down] = {0, kCell};
        piece->toNeighbour[Left] = {-kCell, 0};
        piece->toNeighbour[Up] = {0, -kCell};
        piece->rotation = rotation;
        piece->BuildSurface(true);
        piece->x = x;
        piece->y = y;
        return piece;
    }

    // Declares the grid the hand-made pieces belong to and indexes them.
    static void SetGrid(int32_t columns, int32_t rows)
    {
        g_puzzle.columns = columns;
        g_puzzle.rows = rows;
        g_puzzle.IndexPieces();
    }

    static std::vector<PieceId> BoardOrder()
    {
        std::vector<PieceId> ids;
        for (CPiece* piece = g_puzzle.sentinel.next; piece; piece = piece->next)
            ids.push_back(piece->id);
        return ids;
    }

    static std::vector<PieceId> DragOrder()
    {
        std::vector<PieceId> ids;
        for (CPiece* piece = g_puzzle.dragGroup; piece; piece = piece->next)
            ids.push_back(piece->id);
        return ids;
    }

    static bool Joined(const CPiece* a, Direction direction, const CPiece* b)
    {
        return a->joined[direction] == b && b->joined[(direction + 2) % 4] == a;
    }

    // Picks up the piece under (x, y) and moves the cursor so that its box lands at (boxX, boxY)
    // before the snap rules.
    void DragTo(int32_t boxX, int32_t boxY)
    {
        shell.cursorX = boxX + g_puzzle.grabX;
        shell.cursorY = boxY + g_puzzle.grabY;
        g_puzzle.Tick();
    }

    CFakeShell shell;
    CFakeWindow window{640, 480};
};
