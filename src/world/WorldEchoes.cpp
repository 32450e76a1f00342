#include "world/WorldEchoes.h"

namespace {

thread_local WorldEchoes* tActing = nullptr;

} // namespace

WorldEchoes::WorldEchoes(Sounds sounds)
    : iWeBefore(tActing),
      iBSilent(sounds == Sounds::kSilent || (tActing != nullptr && tActing->iBSilent))
{
    tActing = this;
}

WorldEchoes::~WorldEchoes()
{
    tActing = iWeBefore;
}

bool WorldEchoes::held()
{
    return tActing != nullptr;
}

bool WorldEchoes::silent()
{
    return tActing != nullptr && tActing->iBSilent;
}

void WorldEchoes::noteRemoved(int16 id)
{
    if (tActing != nullptr)
        tActing->iVRemoved.push_back(id);
}
