#include "world/WorldSources.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

// The world's generator gives exactly srand()'s and rand()'s numbers, so every formula keeps
// its outcomes for a seed; a copy goes on where the original stood.
TEST(WorldRandom, EverySeed_SameSequenceAsSrandAndRand_AndCopiesGoOnFromThere)
{
    for (unsigned int seed : {0u, 1u, 2u, 42u, 1000003u, 123456789u, UINT_MAX}) {
        WorldRandom world;
        world.seed(seed);
        std::srand(seed);
        for (int i = 0; i < 1000; i++)
            ASSERT_EQ(world.next(), std::rand()) << "seed " << seed << ", draw " << i;
        WorldRandom copy(world);
        WorldRandom assigned;
        assigned = world;
        for (int i = 0; i < 1000; i++) {
            int expected = std::rand();
            ASSERT_EQ(world.next(), expected) << "seed " << seed;
            ASSERT_EQ(copy.next(), expected) << "copy, seed " << seed;
            ASSERT_EQ(assigned.next(), expected) << "assigned, seed " << seed;
        }
    }
    WorldRandom unseeded;
    std::srand(1);
    EXPECT_EQ(unseeded.next(), std::rand()) << "unseeded, as rand() before any srand()";
}

TEST(WorldClock, ReadsWithinATick_MoveOnByOneMicrosecondEach)
{
    WorldClock clock;
    clock.beginTick(5000000);
    EXPECT_EQ(clock.now(), 5000000);
    EXPECT_EQ(clock.now(), 5000001);
    EXPECT_EQ(clock.now(), 5000002);
    clock.beginTick(5033333);
    EXPECT_EQ(clock.now(), 5033333);
    EXPECT_EQ(clock.tickStart(), 5033333);
}

TEST(ActingWorld, Scopes_NestAndGiveBackTheOuterWorld)
{
    WorldSources outer, inner;
    outer.iWcClock.beginTick(100);
    inner.iWcClock.beginTick(900);
    ActingWorld first(outer);
    EXPECT_EQ(worldTime(), 100);
    {
        ActingWorld second(inner);
        EXPECT_EQ(worldTime(), 900);
    }
    EXPECT_EQ(worldTime(), 101);
}

} // namespace
