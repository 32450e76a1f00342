#pragma once

// Why the game stands still: the player's P, or the keyboard gone to another program. Each
// reason is kept apart, so that the keyboard coming back does not resume a game the player
// paused. Runs on the application's loop.

#include <functional>

class GamePause
{
public:
    // changed is called whenever whether the game stands still changes, after the change.
    explicit GamePause(std::function<void()> changed);

    // Whether the game stands still, for the player or for the keyboard gone elsewhere.
    bool isPaused() const { return mByPlayer || mByFocus; }

    // Sets why the game stands still.
    void set(bool byPlayer, bool byFocus);
    // The player's P: resumes however the game was paused, or pauses it.
    void toggle();
    // The keyboard left every window of the program (pausing when pauses says so) or came
    // back (a game paused so goes on).
    void activated(bool active, bool pauses);

private:
    std::function<void()> mChanged;
    bool mByPlayer = false;
    bool mByFocus = false;
};
