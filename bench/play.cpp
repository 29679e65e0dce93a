// Speed of play on the largest puzzle (80 x 60 pieces of a 1600 x 1200 picture): drag frames with
// one piece and with half the puzzle, the drop of that half, its undo and redo, spreading every
// piece, storing and loading a progress file against building the same puzzle anew, and writing
// the recovery copy.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "LargestPuzzle.h"
#include "game/Display.h"
#include "game/History.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "game/Progress.h"
#include "game/Puzzle.h"
#include "game/Shell.h"
#include "game/Table.h"

namespace {

constexpr int32_t kColumns = kLargestColumns;
constexpr int32_t kRows = kLargestRows;

class CBenchWindow : public CWindowTarget {
public:
    void ClientSize(int32_t& width, int32_t& height) override
    {
        width = 1920;
        height = 1200;
    }
    void ClientOrigin(int32_t& x, int32_t& y) override { x = y = 0; }
    bool Show(const CSurface&) override { return true; }
};

class CBenchShell : public CShell {
public:
    void CursorPosition(int32_t& x, int32_t& y) override
    {
        x = cursorX;
        y = cursorY;
    }
    bool IsMainWindowMinimised() override { return false; }
    void PlaySnapSound() override {}
    void ShowPreviewPicture(const std::string&) override {}
    DocumentFields* ActiveDocument() override { return &document; }
    void ShowCompletion(const std::string&, int32_t) override {}
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    DocumentFields document;
};

CBenchWindow g_window;
CBenchShell g_shell;

void StartLargestPuzzle()
{
    static bool displayReady = false;
    if (!displayReady) {
        InstallShell(&g_shell);
        g_display.InitWindowed(&g_window);
        g_puzzle.SetReady();
        g_puzzle.snapRadius = 8;
        displayReady = true;
    }
    g_pictureWidth = 1600;
    g_pictureHeight = 1200;
    g_puzzle.seed = 20240601;
    g_puzzle.Start(LargestPicturePath().c_str(), kColumns, kRows);
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    g_shell.document.pictureName = "picture.bmp";
    g_shell.document.picturePath = LargestPicturePath();
}

// Picks the piece up by its first opaque pixel; false when another piece covers it there.
bool PickUpPiece(const CPiece& piece)
{
    int32_t x = 0;
    int32_t y = 0;
    return FirstOpaquePixel(piece, x, y) && g_puzzle.PickUp(x, y) && g_puzzle.dragGroup == &piece;
}

int32_t DragCount()
{
    int32_t count = 0;
    for (CPiece* piece = g_puzzle.dragGroup; piece; piece = piece->next)
        ++count;
    return count;
}

void RunFrames(benchmark::State& state)
{
    int32_t step = 0;
    int32_t baseX = g_shell.cursorX;
    int32_t baseY = g_shell.cursorY;
    for (auto _ : state) {
        step = (step + 1) % 16;
        g_shell.cursorX = baseX + step * 3;
        g_shell.cursorY = baseY + step;
        g_puzzle.Tick();
    }
    g_puzzle.Drop();
}

void BM_DragFrameOnePiece(benchmark::State& state)
{
    StartLargestPuzzle();
    CPiece* top = g_puzzle.sentinel.next;
    if (!PickUpPiece(*top)) {
        state.SkipWithError("pick-up failed");
        return;
    }
    g_shell.cursorX = 400;
    g_shell.cursorY = 400;
    RunFrames(state);
}
BENCHMARK(BM_DragFrameOnePiece)->Unit(benchmark::kMillisecond);

void BM_DragFrameHalfPuzzle(benchmark::State& state)
{
    StartLargestPuzzle();
    CPiece* first = AssembleTopHalf();
    g_puzzle.SendGroupToBack(*first);
    g_puzzle.ReverseDepth();  // the group on top, so that its first piece can be hit
    if (!PickUpPiece(*first) || DragCount() != kColumns * kRows / 2) {
        state.SkipWithError("pick-up of the half failed");
        return;
    }
    g_shell.cursorX = 40;
    g_shell.cursorY = 40;
    RunFrames(state);
}
BENCHMARK(BM_DragFrameHalfPuzzle)->Unit(benchmark::kMillisecond);

void BM_DropHalfPuzzle(benchmark::State& state)
{
    StartLargestPuzzle();
    CPiece* first = AssembleTopHalf();
    g_puzzle.SendGroupToBack(*first);
    g_puzzle.ReverseDepth();
    for (auto _ : state) {
        state.PauseTiming();
        bool picked = PickUpPiece(*first);
        state.ResumeTiming();
        if (!picked) {
            state.SkipWithError("pick-up of the half failed");
            return;
        }
        g_puzzle.Drop();
    }
}
BENCHMARK(BM_DropHalfPuzzle)->Unit(benchmark::kMillisecond);

// Undo of a move of the 2,400-piece half, board and snapshot drawn anew, and its redo (each step
// of the loop one of them, alternately): what Ctrl+Z and Ctrl+Y cost on the window's thread.
void BM_UndoRedoMoveOfHalfPuzzle(benchmark::State& state)
{
    StartLargestPuzzle();
    CPiece* first = AssembleTopHalf();
    g_puzzle.SendGroupToBack(*first);
    g_puzzle.ReverseDepth();
    g_history.Clear();
    if (!PickUpPiece(*first) || DragCount() != kColumns * kRows / 2) {
        state.SkipWithError("pick-up of the half failed");
        return;
    }
    g_shell.cursorX = first->x + g_puzzle.grabX + 100;
    g_shell.cursorY = first->y + g_puzzle.grabY + 80;
    g_puzzle.Tick();
    g_puzzle.Drop();
    bool undo = true;
    for (auto _ : state) {
        if (!(undo ? g_history.Undo() : g_history.Redo())) {
            state.SkipWithError("no step to undo or redo");
            return;
        }
        undo = !undo;
    }
    g_history.Clear();
}
BENCHMARK(BM_UndoRedoMoveOfHalfPuzzle)->Unit(benchmark::kMillisecond);

// The recovery copy of the largest game: the progress file's bytes (all the window's thread does,
// as BM_StoreProgress measures), then the name beside it and the copy written through the
// replacing write, on the disk before they count (done on the copy's own thread).
void BM_RecoveryWrite(benchmark::State& state)
{
    StartLargestPuzzle();
    ScratchFolder folder;
    const std::string copy = folder.path + "recovery.djs";
    const std::string name = folder.path + "recovery-name";
    const std::string game = "/home/player/games/largest.djs";
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (!StoreProgress(g_shell.document, bytes) ||
            !WriteFileReplacing(name, reinterpret_cast<const uint8_t*>(game.data()), game.size()) ||
            !WriteFileReplacing(copy, bytes.data(), bytes.size())) {
            state.SkipWithError("write failed");
            return;
        }
    }
}
BENCHMARK(BM_RecoveryWrite)->Unit(benchmark::kMillisecond);

void BM_StoreProgress(benchmark::State& state)
{
    StartLargestPuzzle();
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        StoreProgress(g_shell.document, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_StoreProgress)->Unit(benchmark::kMillisecond);

void BM_LoadProgress(benchmark::State& state)
{
    StartLargestPuzzle();
    std::vector<uint8_t> bytes;
    StoreProgress(g_shell.document, bytes);
    for (auto _ : state) {
        if (LoadProgress(bytes.data(), bytes.size(), g_shell.document)) {
            state.SkipWithError("load failed");
            return;
        }
    }
}
BENCHMARK(BM_LoadProgress)->Unit(benchmark::kMillisecond);

// Spreading every piece of the largest puzzle, all loose, over its whole table (as the view shows
// it at its fit) with the board drawn again: the work the command does on the window's thread.
void BM_SpreadLoosePieces(benchmark::State& state)
{
    StartLargestPuzzle();
    SetUpTableForPuzzle();
    g_puzzle.Start(LargestPicturePath().c_str(), kColumns, kRows);
    const Rect table = {0, 0, g_display.width, g_display.height};
    for (auto _ : state)
        g_puzzle.Spread(table);
    state.counters["pieces"] = kColumns * kRows;
}
BENCHMARK(BM_SpreadLoosePieces)->Unit(benchmark::kMillisecond);

// Building the same puzzle anew, as the new-puzzle flow does it (without the depth shuffle), for
// comparison with the load.
void BM_StartForComparison(benchmark::State& state)
{
    StartLargestPuzzle();
    for (auto _ : state) {
        g_puzzle.Start(LargestPicturePath().c_str(), kColumns, kRows);
        g_puzzle.DrawBoard(nullptr);
        g_puzzle.SnapshotBoard();
    }
}
BENCHMARK(BM_StartForComparison)->Unit(benchmark::kMillisecond);

}  // namespace
