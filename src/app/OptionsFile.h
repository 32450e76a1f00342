#pragma once

// The player's options and the bytes of the file that keeps them: one flattened message
// (kMsgOptions) of the fields of protocol/OptionFields.h. Every value is checked as it is
// read: one that is missing, of another type or out of its range keeps its default.

#include "platform/support/SupportDefs.h"
#include "protocol/OptionFields.h"

#include <sys/types.h>

class BMessage;

// An options file this long or longer is damaged: its few values never need as much.
constexpr ssize_t kOptionsFileLimit = 4096;

struct optionValues
{
    int32 effectsVolume = optionFields::kMaxEffectsVolume; // per cent
    bool mute = false;
    bool smoothMotion = false;
    bool hudInNewWindows = true;
    bool pauseWhenInactive = true;
    bool startFullScreen = false;
    interfaceSize size = interfaceSize::kAutomatic;

    bool operator==(const optionValues& other) const;
    bool operator!=(const optionValues& other) const { return !(*this == other); }
};

// The gain the sound effects play at: the volume's share of full, 0 when muted.
float effectsGain(const optionValues& values);

// Sets each value of values that fields holds, of its type and within its range; the others
// stay as they are. Answers how many values were taken.
int32 takeOptionFields(const BMessage& fields, optionValues* values);

// The values of an options file's bytes, over the defaults; false, with every value its
// default, when the bytes are kOptionsFileLimit or more, no flattened message, or a message
// of another code.
bool readOptions(const char* bytes, ssize_t length, optionValues* values);

// The message the options file holds, with every value.
BMessage optionsMessage(const optionValues& values);
