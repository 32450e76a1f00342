// The player's options: their file written and read back, and what its reader refuses.
#include "app/OptionsFile.h"
#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "protocol/OptionFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

std::string flattened(const BMessage& message)
{
    std::string bytes(static_cast<size_t>(message.FlattenedSize()), '\0');
    if (message.Flatten(&bytes[0], static_cast<ssize_t>(bytes.size())) != B_OK)
        bytes.clear();
    return bytes;
}

optionValues readBack(const std::string& bytes, bool* read = nullptr)
{
    optionValues values;
    // Not the defaults, so that a reader that leaves them alone shows.
    values.effectsVolume = 7;
    values.mute = true;
    bool taken = readOptions(bytes.data(), static_cast<ssize_t>(bytes.size()), &values);
    if (read != nullptr)
        *read = taken;
    return values;
}

optionValues everyValueChanged()
{
    optionValues values;
    values.effectsVolume = 35;
    values.mute = true;
    values.smoothMotion = true;
    values.hudInNewWindows = false;
    values.pauseWhenInactive = false;
    values.startFullScreen = true;
    values.size = interfaceSize::k150;
    return values;
}

TEST(OptionsFileTest, Values_WrittenAndReadBack_AreTheSame)
{
    for (const optionValues& values : {optionValues(), everyValueChanged()}) {
        bool read = false;
        EXPECT_TRUE(readBack(flattened(optionsMessage(values)), &read) == values);
        EXPECT_TRUE(read);
    }
    // Every size the window offers, and the ends of the volume.
    for (interfaceSize size : kInterfaceSizes) {
        for (int32 volume : {0, optionFields::kMaxEffectsVolume}) {
            optionValues values;
            values.size = size;
            values.effectsVolume = volume;
            EXPECT_TRUE(readBack(flattened(optionsMessage(values))) == values)
                << static_cast<int32>(size) << " " << volume;
        }
    }
}

struct refusalCase
{
    const char* what;
    std::function<std::string()> bytes;
    bool read;                                   // false: the whole file refused
    std::function<void(optionValues&)> expected; // over the defaults
};

// The file as the game writes it, with one field replaced.
std::string withField(const std::function<void(BMessage&)>& change)
{
    BMessage message = optionsMessage(everyValueChanged());
    change(message);
    return flattened(message);
}

// Every value of everyValueChanged but the one named, which has its default.
std::function<void(optionValues&)> allBut(const std::function<void(optionValues&)>& reset)
{
    return [reset](optionValues& values) {
        values = everyValueChanged();
        reset(values);
    };
}

TEST(OptionsFileTest, RefusedValuesAndFiles_GiveTheDefaults)
{
    const std::function<void(optionValues&)> defaults = [](optionValues&) {};
    const refusalCase cases[] = {
        {"volume above 100",
         [] { return withField([](BMessage& m) { m.ReplaceInt32("EffectsVolume", 101); }); }, true,
         allBut([](optionValues& v) { v.effectsVolume = 100; })},
        {"volume below 0",
         [] { return withField([](BMessage& m) { m.ReplaceInt32("EffectsVolume", -1); }); }, true,
         allBut([](optionValues& v) { v.effectsVolume = 100; })},
        {"volume as a float",
         [] {
             return withField([](BMessage& m) {
                 m.RemoveName("EffectsVolume");
                 m.AddFloat("EffectsVolume", 35);
             });
         },
         true, allBut([](optionValues& v) { v.effectsVolume = 100; })},
        {"mute as a number",
         [] {
             return withField([](BMessage& m) {
                 m.RemoveName("Mute");
                 m.AddInt32("Mute", 1);
             });
         },
         true, allBut([](optionValues& v) { v.mute = false; })},
        {"pausing as a string",
         [] {
             return withField([](BMessage& m) {
                 m.RemoveName("PauseWhenInactive");
                 m.AddString("PauseWhenInactive", "false");
             });
         },
         true, allBut([](optionValues& v) { v.pauseWhenInactive = true; })},
        {"a size not offered",
         [] { return withField([](BMessage& m) { m.ReplaceInt32("InterfaceSize", 175); }); }, true,
         allBut([](optionValues& v) { v.size = interfaceSize::kAutomatic; })},
        {"a field missing",
         [] { return withField([](BMessage& m) { m.RemoveName("SmoothMotion"); }); }, true,
         allBut([](optionValues& v) { v.smoothMotion = false; })},
        {"a field of a later version",
         [] { return withField([](BMessage& m) { m.AddString("Theme", "dark"); }); }, true,
         allBut([](optionValues&) {})},
        {"an empty message", [] { return flattened(BMessage(kMsgOptions)); }, true, defaults},
        {"the settings file's message",
         [] {
             BMessage settings(kMsgSettings);
             settings.AddBool("Mute", true);
             return flattened(settings);
         },
         false, defaults},
        {"text", [] { return std::string("Mute = true\n"); }, false, defaults},
        {"an empty file", [] { return std::string(); }, false, defaults},
        {"cut short",
         [] {
             std::string bytes = flattened(optionsMessage(everyValueChanged()));
             return bytes.substr(0, bytes.size() - 5);
         },
         false, defaults},
        {"4096 bytes, a valid message first",
         [] {
             std::string bytes = flattened(optionsMessage(everyValueChanged()));
             return bytes +
                    std::string(static_cast<size_t>(kOptionsFileLimit) - bytes.size(), '\0');
         },
         false, defaults},
    };
    for (const refusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        optionValues expected;
        c.expected(expected);
        bool read = !c.read;
        optionValues values = readBack(c.bytes(), &read);
        EXPECT_EQ(c.read, read);
        EXPECT_EQ(expected.effectsVolume, values.effectsVolume);
        EXPECT_EQ(expected.mute, values.mute);
        EXPECT_EQ(expected.smoothMotion, values.smoothMotion);
        EXPECT_EQ(expected.hudInNewWindows, values.hudInNewWindows);
        EXPECT_EQ(expected.pauseWhenInactive, values.pauseWhenInactive);
        EXPECT_EQ(expected.startFullScreen, values.startFullScreen);
        EXPECT_EQ(static_cast<int32>(expected.size), static_cast<int32>(values.size));
    }
}

} // namespace
