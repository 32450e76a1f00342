/*
 * Wraps the message's typed find calls so that each returns a plain value. The number, bool and
 * pointer readers start from the fallback and ignore the status, so they need a failed find to
 * leave the variable alone; stringField() checks the status itself.
 */
#include "MessageFields.h"

std::string stringField(const BMessage& message, const char* name, const char* fallback)
{
    const char* value = nullptr;
    return message.FindString(name, &value) == B_OK && value != nullptr ? value : fallback;
}

float floatField(const BMessage& message, const char* name, float fallback)
{
    float value = fallback;
    message.FindFloat(name, &value);
    return value;
}

int32 int32Field(const BMessage& message, const char* name, int32 fallback)
{
    int32 value = fallback;
    message.FindInt32(name, &value);
    return value;
}

bool boolField(const BMessage& message, const char* name, bool fallback)
{
    bool value = fallback;
    message.FindBool(name, &value);
    return value;
}

void* pointerField(const BMessage& message, const char* name, void* fallback)
{
    void* value = fallback;
    message.FindPointer(name, &value);
    return value;
}
