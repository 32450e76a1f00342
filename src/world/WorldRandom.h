#pragma once

#include "platform/support/SupportDefs.h"

#include <cstdlib>

// The world's own random numbers: for any seed, exactly the sequence that srand() and rand()
// give, from a state that belongs to one world. No other thread or library can move it, and
// a copy goes on from the same place as the original.
class WorldRandom
{
public:
    // Seeded with 1, as rand() is before any srand().
    WorldRandom();
    WorldRandom(const WorldRandom& other);
    WorldRandom& operator=(const WorldRandom& other);

    void seed(unsigned int seed);
    // 0 to RAND_MAX, as rand().
    int32 next();

private:
    static const size_t kStateBytes = 128; // the size of the state rand() keeps
    // The generator's pointers lead into iState; a copy leads them into its own.
    void rebaseFrom(const WorldRandom& other);

    alignas(int32) char iState[kStateBytes];
    random_data iData;
};
