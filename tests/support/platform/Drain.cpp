/*
 * Posts a marker with a number of its own, then waits on the log for exactly that number.
 */
#include "Drain.h"

#include "platform/app/Looper.h"

#include <atomic>

bool drain(BLooper& looper, MessageLog& log)
{
    // Shared by all callers, so a marker left over from a wait that timed out is not taken for a
    // new one.
    static std::atomic<int32> nextMarker{1};
    const int32 marker = nextMarker++;
    BMessage message(kDrainMarker);
    message.AddInt32("marker", marker);
    if (looper.PostMessage(&message) != B_OK)
        return false;
    return log.take([marker](const BMessage& handled) {
        int32 value = 0;
        return handled.what == kDrainMarker && handled.FindInt32("marker", &value) == B_OK &&
               value == marker;
    });
}
