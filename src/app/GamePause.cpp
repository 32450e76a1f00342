#include "app/GamePause.h"

#include <utility>

GamePause::GamePause(std::function<void()> changed) : mChanged(std::move(changed)) {}

void GamePause::set(bool byPlayer, bool byFocus)
{
    bool wasPaused = isPaused();
    mByPlayer = byPlayer;
    mByFocus = byFocus;
    if (isPaused() != wasPaused)
        mChanged();
}

void GamePause::toggle()
{
    if (isPaused())
        set(false, false);
    else
        set(true, mByFocus);
}

void GamePause::activated(bool active, bool pauses)
{
    if (!active && pauses)
        set(mByPlayer, true);
    else if (active)
        set(mByPlayer, false);
}
