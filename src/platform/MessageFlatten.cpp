/*
 * Answers each flattening and unflattening call of this BMessage with B_NOT_SUPPORTED, so callers
 * must handle failure.
 */
#include "platform/Message.h"

ssize_t BMessage::FlattenedSize() const
{
    return B_NOT_SUPPORTED;
}

status_t BMessage::Flatten(char*, ssize_t) const
{
    return B_NOT_SUPPORTED;
}

status_t BMessage::Flatten(BDataIO*, ssize_t*) const
{
    return B_NOT_SUPPORTED;
}

status_t BMessage::Unflatten(const char*, ssize_t)
{
    // The message is emptied even though the call fails, so its earlier contents are gone
    // afterwards.
    MakeEmpty();
    return B_NOT_SUPPORTED;
}

status_t BMessage::Unflatten(BDataIO*)
{
    MakeEmpty();
    return B_NOT_SUPPORTED;
}

void BMessage::PrintToStream() const {}
