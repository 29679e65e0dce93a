// The seeded random streams: seeding, stepping and the ranges of the two real draws.
#include <gtest/gtest.h>

#include "TestPicture.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace {

// The state from which the next draw returns value: inverts state x 1566083941 + 1.
uint32_t StateBefore(uint32_t value)
{
    const uint32_t multiplier = 1566083941u;
    uint32_t inverse = multiplier;  // Newton's iteration doubles the correct low bits each round
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - multiplier * inverse;
    return (value - 1u) * inverse;
}

}  // namespace

// Seeding from the clock chains the 16 streams by 69069 from the time in seconds.
TEST(Random, SeedsFromTheClock)
{
    FixClock(1000000007);
    SeedStreamsFromClock();
    ReleaseClock();
    uint32_t expected = 1000000007u * 69069u;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(g_randomStreams[i], expected) << "stream " << i;
        expected *= 69069u;
    }
}

// Each draw steps only its own stream, modulo 2^32, and returns the new state.
TEST(Random, StreamsStepIndependently)
{
    SetStream(0, 3);
    SetStream(77, 4);
    EXPECT_EQ(NextRandom(3), 1u);
    EXPECT_EQ(NextRandom(3), 1566083942u);
    EXPECT_EQ(NextRandom(3), 1566083942u * 1566083941u + 1u);
    EXPECT_EQ(g_randomStreams[4], 77u);
    EXPECT_EQ(g_randomStreams[3], AdvanceState(0, 3));
}

// RandomBelow stays in [0, x) and RandomAround in (-x, x], also for the two extreme states:
// truncating RandomBelow(4.0) never gives 4 and RandomAround(0.12) never returns -0.12.
TEST(Random, RealDrawsStayInRange)
{
    SetStream(StateBefore(0), 0);
    EXPECT_EQ(NextRandom(0), 0u);
    SetStream(StateBefore(0xFFFFFFFFu), 0);
    EXPECT_EQ(NextRandom(0), 0xFFFFFFFFu);

    SetStream(StateBefore(0), 0);
    EXPECT_EQ(RandomBelow(4.0, 0), 0.0);
    SetStream(StateBefore(0xFFFFFFFFu), 0);
    double highest = RandomBelow(4.0, 0);
    EXPECT_LT(highest, 4.0);
    EXPECT_EQ(static_cast<int>(highest), 3);

    SetStream(StateBefore(0), 0);
    EXPECT_EQ(RandomAround(0.12, 0), 0.12);
    SetStream(StateBefore(0xFFFFFFFFu), 0);
    EXPECT_GT(RandomAround(0.12, 0), -0.12);

    SetStream(12345, 0);
    int seen[4] = {};
    for (int i = 0; i < 100000; ++i) {
        int below = static_cast<int>(RandomBelow(4.0, 0));
        ASSERT_GE(below, 0);
        ASSERT_LT(below, 4);
        ++seen[below];
        double around = RandomAround(0.12, 0);
        ASSERT_GT(around, -0.12);
        ASSERT_LE(around, 0.12);
    }
    for (int count : seen)
        EXPECT_GT(count, 20000);
}
