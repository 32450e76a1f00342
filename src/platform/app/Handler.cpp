#include "platform/app/Handler.h"

#include "platform/app/Looper.h"

BHandler::BHandler(const char* name) : mName(name ? name : "") {}

BHandler::~BHandler()
{
    // A looper clears this for the handlers it still has when it goes first.
    if (mLooper)
        mLooper->RemoveHandler(this);
}

void BHandler::MessageReceived(BMessage*) {}
