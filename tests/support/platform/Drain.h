#pragma once

// The barrier of the loop tests: a marker posted to a looper, and the wait until the looper
// has handled it, so that everything posted to it before has been handled as well.

#include "MessageLog.h"

#include "platform/app/Message.h"

class BLooper;

// The marker's code. A looper that drain() can wait for records the markers it handles in
// a log.
const uint32 kDrainMarker = 'mark';

// Posts a marker to the looper and waits until it shows in log, where the looper records
// what it handles; the marker is taken out of the log again. False when the looper refused
// the marker or did not handle it in time.
bool drain(BLooper& looper, MessageLog& log);

// A looper of the code under test, made ready for drain(): it records the markers it
// handles in markers and handles everything else as Looper does.
template <class Looper> class Drainable : public Looper
{
public:
    using Looper::Looper;

    void MessageReceived(BMessage* message) override
    {
        if (message->what == kDrainMarker)
            markers.record(*message);
        else
            Looper::MessageReceived(message);
    }

    MessageLog markers;
};
