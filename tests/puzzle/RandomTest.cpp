// The seeded random streams: seeding, stepping and the ranges of the two real draws.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Random.h"

// Seeding from the clock chains the 16 streams by 69069 from the time in seconds. The values are
// pinned: 1000000007 x 69069 = 69069000483483 = 16081 x 2^32 + 1631396507.
TEST(Random, SeedsFromTheClock)
{
    const uint32_t expected[16] = {
        1631396507u, 458331423u,  2584083667u, 2708810743u, 1778827211u, 4277134479u,
        960776579u,  2632811751u, 1054484475u, 2427765503u, 3517323571u, 1786561751u,
        1623165739u, 3198066799u, 1402674147u, 4018330567u,
    };
    FixClock(1000000007);
    SeedStreamsFromClock();
    ReleaseClock();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(g_randomStreams[i], expected[i]) << "stream " << i;
}

// Each draw steps only its own stream, modulo 2^32, and returns the new state:
// 0 -> 1 -> 1566083942 -> 1566083942 x 1566083941 + 1 = 571044839 x 2^32 + 3769590079.
TEST(Random, StreamsStepIndependently)
{
    SetStream(0, 3);
    SetStream(77, 4);
    EXPECT_EQ(NextRandom(3), 1u);
    EXPECT_EQ(NextRandom(3), 1566083942u);
    EXPECT_EQ(NextRandom(3), 3769590079u);
    EXPECT_EQ(g_randomStreams[3], 3769590079u);
    EXPECT_EQ(g_randomStreams[4], 77u);
}

// Both real draws step the stream once each and scale its new state, pinned from seed 12345:
// 12345 x 1566083941 + 1 = 4501 x 2^32 + 1658452350, and 4 x 1658452350 / 2^32 = 1.5445541...
TEST(Random, RealDrawsArePinned)
{
    SetStream(12345, 5);
    EXPECT_EQ(RandomBelow(4.0, 5), 1.5445541124790907);
    EXPECT_EQ(g_randomStreams[5], 1658452350u);
    EXPECT_EQ(RandomAround(0.12, 5), -0.09354069778695703);
    EXPECT_EQ(g_randomStreams[5], 3821459639u);
    EXPECT_EQ(RandomBelow(4.0, 5), 3.2347939498722553);
    EXPECT_EQ(RandomAround(0.12, 5), 0.03966611595824361);
    EXPECT_EQ(NextRandom(5), 2075021434u);
}

// RandomBelow stays in [0, x) and RandomAround in (-x, x], also for the two extreme states:
// truncating RandomBelow(4.0) never gives 4 and RandomAround(0.12) never returns -0.12.
// 0x95895193 steps to 0 and 0x2B12A326 to 0xFFFFFFFF.
TEST(Random, RealDrawsStayInRange)
{
    SetStream(0x95895193u, 0);
    EXPECT_EQ(NextRandom(0), 0u);
    SetStream(0x2B12A326u, 0);
    EXPECT_EQ(NextRandom(0), 0xFFFFFFFFu);

    SetStream(0x95895193u, 0);
    EXPECT_EQ(RandomBelow(4.0, 0), 0.0);
    SetStream(0x2B12A326u, 0);
    EXPECT_EQ(RandomBelow(4.0, 0), 3.9999999990686774);

    SetStream(0x95895193u, 0);
    EXPECT_EQ(RandomAround(0.12, 0), 0.12);
    SetStream(0x2B12A326u, 0);
    EXPECT_EQ(RandomAround(0.12, 0), -0.11999999994412064);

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
