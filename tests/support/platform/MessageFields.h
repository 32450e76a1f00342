#pragma once

// A field's value, or the fallback when the message lacks it: for tests that look at what
// arrived.

#include "platform/app/Message.h"

#include <string>

std::string stringField(const BMessage& message, const char* name, const char* fallback = "");
float floatField(const BMessage& message, const char* name, float fallback = -1);
int32 int32Field(const BMessage& message, const char* name, int32 fallback = -1);
bool boolField(const BMessage& message, const char* name, bool fallback = false);
void* pointerField(const BMessage& message, const char* name, void* fallback = nullptr);
