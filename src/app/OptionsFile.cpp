#include "app/OptionsFile.h"

#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"

namespace {

struct boolField
{
    const char* name;
    bool optionValues::*value;
};

const boolField kBoolFields[] = {
    {optionFields::kMute, &optionValues::mute},
    {optionFields::kSmoothMotion, &optionValues::smoothMotion},
    {optionFields::kHudInNewWindows, &optionValues::hudInNewWindows},
    {optionFields::kPauseWhenInactive, &optionValues::pauseWhenInactive},
    {optionFields::kStartFullScreen, &optionValues::startFullScreen},
};

bool isInterfaceSize(int32 percent)
{
    for (interfaceSize size : kInterfaceSizes) {
        if (static_cast<int32>(size) == percent)
            return true;
    }
    return false;
}

} // namespace

bool optionValues::operator==(const optionValues& other) const
{
    return effectsVolume == other.effectsVolume && mute == other.mute &&
           smoothMotion == other.smoothMotion && hudInNewWindows == other.hudInNewWindows &&
           pauseWhenInactive == other.pauseWhenInactive &&
           startFullScreen == other.startFullScreen && size == other.size;
}

float effectsGain(const optionValues& values)
{
    if (values.mute)
        return 0;
    return static_cast<float>(values.effectsVolume) /
           static_cast<float>(optionFields::kMaxEffectsVolume);
}

int32 takeOptionFields(const BMessage& fields, optionValues* values)
{
    int32 taken = 0;
    int32 number = 0;
    if (fields.FindInt32(optionFields::kEffectsVolume, &number) == B_OK && number >= 0 &&
        number <= optionFields::kMaxEffectsVolume) {
        values->effectsVolume = number;
        taken++;
    }
    for (const boolField& field : kBoolFields) {
        bool on = false;
        if (fields.FindBool(field.name, &on) == B_OK) {
            values->*field.value = on;
            taken++;
        }
    }
    if (fields.FindInt32(optionFields::kInterfaceSize, &number) == B_OK &&
        isInterfaceSize(number)) {
        values->size = static_cast<interfaceSize>(number);
        taken++;
    }
    return taken;
}

bool readOptions(const char* bytes, ssize_t length, optionValues* values)
{
    *values = optionValues();
    BMessage message;
    if (length < 0 || length >= kOptionsFileLimit || message.Unflatten(bytes, length) != B_OK ||
        message.what != kMsgOptions)
        return false;
    takeOptionFields(message, values);
    return true;
}

BMessage optionsMessage(const optionValues& values)
{
    BMessage message(kMsgOptions);
    message.AddInt32(optionFields::kEffectsVolume, values.effectsVolume);
    for (const boolField& field : kBoolFields)
        message.AddBool(field.name, values.*field.value);
    message.AddInt32(optionFields::kInterfaceSize, static_cast<int32>(values.size));
    return message;
}
