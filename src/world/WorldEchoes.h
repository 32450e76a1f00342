#pragma once

#include "platform/support/SupportDefs.h"

#include <vector>

// What the world stepped on a thread tells the rest of the program: sounds ('play'), the
// shields of the ship that takes input ('shld'), the score ('scor') and the objects that
// left ('dloi'). With no WorldEchoes acting, the world posts each as it happens.
//
// A game played together steps some ticks twice: a rollback goes back and steps them again
// with the commands that arrived late, and those ticks were heard the first time. While a
// WorldEchoes lives on a thread, the world there posts no shields, score or removals: it
// notes the identifiers it removes here instead, and the scope's owner tells what changed,
// once. A silent one keeps the sounds back too. Scopes nest; one inside a silent one is
// silent as well.
class WorldEchoes
{
public:
    enum class Sounds
    {
        kPlay,
        kSilent,
    };

    explicit WorldEchoes(Sounds sounds);
    ~WorldEchoes();
    WorldEchoes(const WorldEchoes&) = delete;
    WorldEchoes& operator=(const WorldEchoes&) = delete;

    // Whether the world on this thread keeps its shields, score and removals to itself.
    static bool held();
    // Whether it plays no sound either.
    static bool silent();
    // From the arena's flush: an object left. Noted by the innermost scope, if any.
    static void noteRemoved(int16 id);

    // The identifiers of the objects that left while this scope acted, in order.
    const std::vector<int16>& removed() const { return iVRemoved; }

private:
    WorldEchoes* iWeBefore;
    bool iBSilent;
    std::vector<int16> iVRemoved;
};
