// The 16 seeded random streams; every random choice of a puzzle comes from them.
#pragma once

#include <cstdint>

extern uint32_t g_randomStreams[16];

void SeedStreamsFromClock();
void SetStream(uint32_t state, int stream);
uint32_t NextRandom(int stream);
// A real in [0, x) for x > 0.
double RandomBelow(double x, int stream);
// A real in (-x, x] for x > 0.
double RandomAround(double x, int stream);
