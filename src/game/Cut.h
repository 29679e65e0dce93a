// The sine of the cut lines and the owner rule of a knob, shared by the cut and its tests.
#pragma once

#include <cstdint>

// +1 when the knob at a line point with the given sine belongs to the right (lower) piece and
// reaches left (up); -1 when it belongs to the left (upper) piece. A line exactly on its boundary
// counts as not bulging right, so its knob belongs to the left (upper) piece.
int32_t KnobDirection(double sine);

// The sine of the cut lines, made of additions and multiplications only. The C library picks a
// sine routine by processor (with or without fused multiply-add), and a last-bit difference moves
// a line by a pixel; a progress file rebuilds its cut from the seed on whatever machine loads it,
// so the cut carries its own sine, which gives the same bits everywhere. Within 2 units in the
// last place of the true sine for the arguments of a cut (below a few thousand); next to the
// sine's zeros, where the argument's reduction limits it, within 1e-22.
double CutSine(double radians);
