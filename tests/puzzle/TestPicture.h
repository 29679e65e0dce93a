// Synthetic pictures and cut-ready puzzles for the puzzle tests, without any plug-in.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "game/Puzzle.h"

// Values the cut must never write, kept after the end of a test's map to catch stray writes.
constexpr int32_t kMapGuardValues = 4096;
constexpr uint16_t kMapGuard = 0xBEEF;

// The colour of synthetic picture pixel (x, y), blue, green, red. Pixel (0, 0) is 0,0,0 and
// pixel (1, 0) is 5,200,7; the rest is a pattern with many channels below 8.
void SyntheticColour(int32_t x, int32_t y, uint8_t* pixel);

// Fills image's section and its description with a width x height synthetic picture, bottom
// line first as a scaled picture is stored.
void FillSyntheticPicture(CDibImage& image, int32_t width, int32_t height);

// Sets the picture size, the grid and the seed, fills the picture and allocates zeroed buffers
// as a start does before the cut (the map followed by kMapGuardValues guard values).
void PrepareCut(CPuzzle& puzzle, int32_t width, int32_t height, int32_t columns, int32_t rows,
                uint32_t seed);

// True when no guard value after the map has been overwritten.
bool MapGuardIntact(const CPuzzle& puzzle);

// FNV-1a over the map (16-bit values, low byte first) and then the picture copy.
uint64_t HashCut(const CPuzzle& puzzle);

// The state a stream set to state reaches after count draws.
uint32_t AdvanceState(uint32_t state, int32_t count);

// Every map value is a PieceId of the puzzle's grid.
testing::AssertionResult MapIsValid(const CPuzzle& puzzle);

// The extracted pieces are in creation order, have even boxes with a transparent margin of two
// on the left and top and two or three on the right and bottom, own at least one pixel each, and
// together own every picture pixel exactly once, with its colour and its map value.
testing::AssertionResult PiecesCoverPictureOnce(const CPuzzle& puzzle);
