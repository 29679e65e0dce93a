// The clock: seconds since 1970. Tests fix it so that time-dependent rules are repeatable.
#pragma once

#include <cstdint>

int64_t CurrentTime();

// Makes CurrentTime return the given value until ReleaseClock; for tests.
void FixClock(int64_t seconds);
void ReleaseClock();
