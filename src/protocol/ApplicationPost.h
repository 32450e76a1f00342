#pragma once

// How the game's loops tell the application something: a copy of the message goes to its
// queue. Before the application exists and after it has gone, nobody is told.

#include "platform/app/Application.h"
#include "platform/app/Message.h"

inline void postToApplication(BMessage* message)
{
    if (be_app != nullptr)
        be_app->PostMessage(message);
}
