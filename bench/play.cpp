// Speed of play on the largest puzzle (80 x 60 pieces of a 1600 x 1200 picture): drag frames with
// one piece and with half the puzzle, the drop of that half, and storing and loading a progress
// file against building the same puzzle anew.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/support/BmpWriter.h"
#include "../tests/support/ScratchFolder.h"
#include "display/Display.h"
#include "platform/Window.h"
#include "puzzle/Progress.h"
#include "puzzle/Puzzle.h"
#include "puzzle/Shell.h"

namespace {

constexpr int32_t kColumns = 80;
constexpr int32_t kRows = 60;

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

const std::string& PicturePath()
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
    g_puzzle.Start(PicturePath().c_str(), kColumns, kRows);
    g_puzzle.DrawBoard(nullptr);
    g_puzzle.SnapshotBoard();
    g_shell.document.pictureName = "picture.bmp";
    g_shell.document.picturePath = PicturePath();
}

// Lays the top half of the puzzle out solved, upright, from the board's top-left corner, and joins
// it into one group of 2,400 pieces; returns its first piece.
CPiece* AssembleTopHalf()
{
    for (int32_t row = 0; row < kRows / 2; ++row)
        for (int32_t column = 0; column < kColumns; ++column) {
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

// Picks the piece up by its first opaque pixel; false when another piece covers it there.
bool PickUpPiece(const CPiece& piece)
{
    for (int32_t v = 0; v < piece.height; ++v)
        for (int32_t u = 0; u < piece.width; ++u)
            if (piece.rotated[(static_cast<size_t>(v) * piece.width + u) * 3] != 0)
                return g_puzzle.PickUp(piece.x + u, piece.y + v) && g_puzzle.dragGroup == &piece;
    return false;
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

// Building the same puzzle anew, as the new-puzzle flow does it (without the depth shuffle), for
// comparison with the load.
void BM_StartForComparison(benchmark::State& state)
{
    StartLargestPuzzle();
    for (auto _ : state) {
        g_puzzle.Start(PicturePath().c_str(), kColumns, kRows);
        g_puzzle.DrawBoard(nullptr);
        g_puzzle.SnapshotBoard();
    }
}
BENCHMARK(BM_StartForComparison)->Unit(benchmark::kMillisecond);

}  // namespace
