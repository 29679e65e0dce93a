// Restacking the largest puzzle (80 x 60 pieces): the block sequence against the plain list walk.
#include <benchmark/benchmark.h>

#include "../tests/support/ShuffleByWalking.h"
#include "game/Puzzle.h"
#include "platform/Random.h"

namespace {

// Times two ways of restacking the same list of 4,800 pieces. Each benchmark builds its own puzzle
// and sets the same random stream before its loop; neither is reset between iterations, so a pass
// restacks the order the one before it left.
void MakePieces(CPuzzle& puzzle, int32_t columns, int32_t rows)
{
    puzzle.columns = columns;
    puzzle.rows = rows;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            CPiece* piece = AppendPiece(&puzzle.sentinel);
            // The row sits above the low 8 bits: row 2, column 5 gets 517. Ids stay unique only up
            // to 256 columns.
            piece->id = row * 256 + column;
            puzzle.bottom = piece;
        }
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
