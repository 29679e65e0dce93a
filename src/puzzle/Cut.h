// The owner rule of a knob, shared by the cut and its tests.
#pragma once

#include <cstdint>

// +1 when the knob at a line point with the given sine belongs to the right (lower) piece and
// reaches left (up); -1 when it belongs to the left (upper) piece. A line exactly on its boundary
// counts as not bulging right, so its knob belongs to the left (upper) piece.
int32_t KnobDirection(double sine);
