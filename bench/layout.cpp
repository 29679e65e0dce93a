// Restacking the largest puzzle (80 x 60 pieces): the block sequence against the plain list walk.
#include <benchmark/benchmark.h>

#include "puzzle/Puzzle.h"
#include "puzzle/Random.h"

namespace {

void MakePieces(CPuzzle& puzzle, int32_t columns, int32_t rows)
{
    puzzle.columns = columns;
    puzzle.rows = rows;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            CPiece* piece = AppendPiece(&puzzle.sentinel);
            piece->id = row * 256 + column;
            puzzle.bottom = piece;
        }
}

// The restack as a walk along the list, stepping from the top for every move.
void ShuffleByWalking(CPuzzle& puzzle)
{
    int32_t count = puzzle.columns * puzzle.rows;
    for (int32_t move = 0; move < 2 * count; ++move) {
        CPiece* top = puzzle.sentinel.next;
        puzzle.sentinel.next = top->next;
        top->next->prev = &puzzle.sentinel;
        int32_t skip = static_cast<int32_t>(RandomBelow(count - 3, 0));
        CPiece* after = puzzle.sentinel.next;
        for (int32_t step = 0; step < skip + 1; ++step)
            after = after->next;
        top->prev = after;
        top->next = after->next;
        if (after->next)
            after->next->prev = top;
        after->next = top;
    }
    puzzle.bottom = &puzzle.sentinel;
    while (puzzle.bottom->next)
        puzzle.bottom = puzzle.bottom->next;
}

void ShuffleDepth(benchmark::State& state)
{
    CPuzzle puzzle;
    MakePieces(puzzle, 80, 60);
    SetStream(20240601u, 0);
    for (auto _ : state) {
        puzzle.ShuffleDepth();
        benchmark::DoNotOptimize(puzzle.bottom);
    }
}
BENCHMARK(ShuffleDepth)->Unit(benchmark::kMillisecond);

void ShuffleByListWalk(benchmark::State& state)
{
    CPuzzle puzzle;
    MakePieces(puzzle, 80, 60);
    SetStream(20240601u, 0);
    for (auto _ : state) {
        ShuffleByWalking(puzzle);
        benchmark::DoNotOptimize(puzzle.bottom);
    }
}
BENCHMARK(ShuffleByListWalk)->Unit(benchmark::kMillisecond);

}  // namespace
