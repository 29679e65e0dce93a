// Linear congruential streams, modulo 2^32.
#include "platform/Random.h"

#include "platform/Clock.h"

// Each draw advances one stream's state in place, and the real-valued draws scale that new state.
uint32_t g_randomStreams[16];

void SeedStreamsFromClock()
{
    uint32_t state = static_cast<uint32_t>(CurrentTime()) * 69069u;
    for (int i = 0; i < 16; ++i) {
        g_randomStreams[i] = state;
        state *= 69069u;
    }
}

void SetStream(uint32_t state, int stream)
{
    g_randomStreams[stream] = state;
}

uint32_t NextRandom(int stream)
{
    // Unsigned overflow does the modulo; the added 1 moves a zero state on to 1.
    g_randomStreams[stream] = g_randomStreams[stream] * 1566083941u + 1u;
    return g_randomStreams[stream];
}

double RandomBelow(double x, int stream)
{
    return static_cast<double>(NextRandom(stream)) * (x * (1.0 / 4294967296.0));
}

double RandomAround(double x, int stream)
{
    // A draw of 0 gives x, 2147483648 gives 0, and larger draws go negative.
    return x - static_cast<double>(NextRandom(stream)) * (x * (1.0 / 2147483648.0));
}
