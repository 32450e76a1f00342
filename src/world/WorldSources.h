#pragma once

#include "world/WorldClock.h"
#include "world/WorldIdentifiers.h"
#include "world/WorldRandom.h"

// Where one world takes its time, its random numbers and its identifiers from. Each arena
// owns one, so that the same tick starts and the same commands make the same game, whatever
// the other threads of the process do.
//
// World code reaches the sources of the world it is stepping through acting(): the arena
// makes its own acting while it steps, and whoever builds objects for an arena outside a
// step (the application, for a new game) makes that arena's acting with an ActingWorld.
struct WorldSources
{
    WorldClock iWcClock;
    WorldRandom iWrRandom;
    WorldIdentifiers iWiIds;

    // The sources of the world being stepped or built on this thread; a thread that has
    // none acting gets one of its own, so that objects built apart from any arena (tests,
    // tools) still get identifiers and numbers.
    static WorldSources& acting();
};

// Makes sources acting on this thread for its lifetime; the ones acting before come back
// when it ends, so scopes nest.
class ActingWorld
{
public:
    explicit ActingWorld(WorldSources& sources);
    ~ActingWorld();
    ActingWorld(const ActingWorld&) = delete;
    ActingWorld& operator=(const ActingWorld&) = delete;

private:
    WorldSources* iWsBefore;
};

// The acting world's rand(), srand() and system_time(), for the world's formulas.
inline int32 worldRandom()
{
    return WorldSources::acting().iWrRandom.next();
}
inline void worldReseed(unsigned int seed)
{
    WorldSources::acting().iWrRandom.seed(seed);
}
inline bigtime_t worldTime()
{
    return WorldSources::acting().iWcClock.now();
}
