#pragma once

#include "platform/support/SupportDefs.h"

#include <string>

class BLooper;
class BMessage;

// Something that handles messages on a looper's thread.
class BHandler
{
public:
    explicit BHandler(const char* name = nullptr);
    virtual ~BHandler();
    BHandler(const BHandler&) = delete;
    BHandler& operator=(const BHandler&) = delete;

    // Runs on the looper's thread with the looper locked. The base drops the message
    // (codes nobody handles end here).
    virtual void MessageReceived(BMessage* message);

    BLooper* Looper() const { return mLooper; }
    const char* Name() const { return mName.c_str(); }
    void SetName(const char* name) { mName = name ? name : ""; }

private:
    friend class BLooper;
    std::string mName;
    BLooper* mLooper = nullptr;
};
