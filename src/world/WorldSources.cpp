#include "world/WorldSources.h"

namespace {

thread_local WorldSources* tActing = nullptr;

} // namespace

WorldSources& WorldSources::acting()
{
    if (tActing != nullptr)
        return *tActing;
    static thread_local WorldSources ownOfThisThread;
    return ownOfThisThread;
}

ActingWorld::ActingWorld(WorldSources& sources) : iWsBefore(tActing)
{
    tActing = &sources;
}

ActingWorld::~ActingWorld()
{
    tActing = iWsBefore;
}
