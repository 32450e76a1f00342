#include "platform/game/Beep.h"

status_t beep()
{
    // The cue is not made yet.
    return B_ERROR;
}
