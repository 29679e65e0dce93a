// The clock from the C library, with an override for tests.
#include "platform/Clock.h"

#include <ctime>

namespace {
bool g_clockFixed = false;
int64_t g_fixedTime = 0;
}  // namespace

int64_t CurrentTime()
{
    return g_clockFixed ? g_fixedTime : static_cast<int64_t>(std::time(nullptr));
}

void FixClock(int64_t seconds)
{
    g_clockFixed = true;
    g_fixedTime = seconds;
}

void ReleaseClock()
{
    g_clockFixed = false;
}
