// The player's options: their file written and read back, what its reader refuses, and the
// options the application keeps, reads at start and puts into effect.
#include "HubTestApp.h"

#include "app/OptionsFile.h"
#include "app/PlayerOptions.h"
#include "platform/app/Message.h"
#include "platform/interface/InterfaceScale.h"
#include "platform/storage/Path.h"
#include "protocol/MessageCodes.h"
#include "protocol/OptionFields.h"

#include "ScratchHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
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

// The options as the application keeps them, in a home of the test's own.
class PlayerOptionsTest : public ::testing::Test
{
protected:
    std::string path() const
    {
        BPath file;
        EXPECT_TRUE(PlayerOptions::filePath(file));
        return file.Path();
    }

    void writeFile(const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path()).parent_path());
        std::ofstream(path(), std::ios::binary) << bytes;
    }

    std::string fileBytes() const
    {
        std::ifstream file(path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Loads the file as a start does; answers what went to standard error.
    std::string load()
    {
        testing::internal::CaptureStderr();
        app->iPoOptions.load();
        return testing::internal::GetCapturedStderr();
    }

    void change(const std::function<void(BMessage&)>& fields)
    {
        BMessage message(kMsgChangeOptions);
        fields(message);
        app->iPoOptions.change(message);
    }

    ScopedScratchHome mHome;
    std::unique_ptr<HubTestApp> app = std::make_unique<HubTestApp>();
};

TEST_F(PlayerOptionsTest, NoFile_LoadedAtStart_DefaultsSaidNowhereAndNothingWritten)
{
    EXPECT_EQ("", load());
    EXPECT_TRUE(app->iPoOptions.values() == optionValues());
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(PlayerOptionsTest, DamagedFile_LoadedAtStart_DefaultsOneLineAndKeptUntilAChange)
{
    const std::string damaged = flattened(optionsMessage(everyValueChanged())).substr(0, 40);
    writeFile(damaged);
    std::string said = load();
    EXPECT_EQ("quellorbs: " + path() + ": damaged; using the default options\n", said);
    EXPECT_TRUE(app->iPoOptions.values() == optionValues());
    app->iPoOptions.started();
    EXPECT_EQ(damaged, fileBytes());

    // A slider still moving is not written yet; once it rests, every value is.
    change([](BMessage& m) {
        m.AddInt32(optionFields::kEffectsVolume, 60);
        m.AddBool(optionFields::kMoving, true);
    });
    EXPECT_EQ(60, app->iPoOptions.values().effectsVolume);
    EXPECT_EQ(damaged, fileBytes());
    change([](BMessage& m) { m.AddInt32(optionFields::kEffectsVolume, 60); });
    optionValues expected;
    expected.effectsVolume = 60;
    bool read = false;
    EXPECT_TRUE(readBack(fileBytes(), &read) == expected);
    EXPECT_TRUE(read);
}

TEST_F(PlayerOptionsTest, Changes_TakeEffectAtOnce_SmoothStaysOnWithTheCommandLine)
{
    app->recordWindow(pretendWindow(1), 0);
    load();
    app->iPoOptions.started();
    ASSERT_FALSE(app->smoothMode());
    ASSERT_TRUE(app->iBPauseWhenInactive);

    change([](BMessage& m) {
        m.AddBool(optionFields::kSmoothMotion, true);
        m.AddBool(optionFields::kPauseWhenInactive, false);
    });
    EXPECT_TRUE(app->smoothMode());
    EXPECT_FALSE(app->iBPauseWhenInactive);
    ASSERT_FALSE(app->posts.empty());
    EXPECT_EQ(kMsgSmoothMode, app->posts.back().what);

    change([](BMessage& m) { m.AddBool(optionFields::kSmoothMotion, false); });
    EXPECT_FALSE(app->smoothMode());

    // --smooth holds for the run, whatever the options say; they are still kept.
    app->iClOptions.iBSmooth = true;
    change([](BMessage& m) { m.AddBool(optionFields::kSmoothMotion, true); });
    change([](BMessage& m) { m.AddBool(optionFields::kSmoothMotion, false); });
    EXPECT_TRUE(app->smoothMode());
    EXPECT_FALSE(app->iPoOptions.values().smoothMotion);
    EXPECT_FALSE(readBack(fileBytes()).smoothMotion);
}

TEST_F(PlayerOptionsTest, InterfaceSizeChanged_WidgetWindowsScaleAtOnce_AutomaticAsTheStartFindsIt)
{
    setenv("QUELLORBS_SCALE", "150%", 1);
    load();
    EXPECT_FLOAT_EQ(1.5f, interface_scale()) << "a start with the automatic size";

    change([](BMessage& m) {
        m.AddInt32(optionFields::kInterfaceSize, static_cast<int32>(interfaceSize::k200));
    });
    EXPECT_FLOAT_EQ(2, interface_scale());
    change([](BMessage& m) {
        m.AddInt32(optionFields::kInterfaceSize, static_cast<int32>(interfaceSize::kAutomatic));
    });
    EXPECT_FLOAT_EQ(1.5f, interface_scale());

    unsetenv("QUELLORBS_SCALE");
    set_interface_scale(1);
}

} // namespace
