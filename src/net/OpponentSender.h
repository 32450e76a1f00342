#pragma once

#include "platform/app/Looper.h"
#include "platform/support/List.h"

class BMessage;
class gameObject;

// The loop that sends the archives of local objects to every opponent it was given.
class OpponentSender : public BLooper
{
public:
    OpponentSender();
    // Deletes the opponents it was given.
    ~OpponentSender() override;

    // Archives the object and queues it for sending; runs on the caller's thread (the
    // simulation driver's) and leaves the object with the caller.
    void Send(gameObject* object);
    // 'adop' and 'rmop' with "Opponent" (a pointer, handed over), 'gmob' with "GameObject"
    // (the archive) and "GOC" (the kind code); other codes are dropped.
    void MessageReceived(BMessage* message) override;

    int32 CountOpponents() const { return iLOpponents.CountItems(); }

    BList iLOpponents;
};
