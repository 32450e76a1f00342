// The options window: the values it is opened with, each change sent to the application as
// the player makes it, from the keyboard and the mouse, and the keys that close the game's
// widget windows.
#include "PanelTestSupport.h"
#include "ScratchDirectory.h"
#include "XServer.h"

#include "display/highScoreWindow.h"
#include "display/optionsWindow.h"
#include "platform/interface/CheckBox.h"
#include "platform/interface/Slider.h"
#include "protocol/MessageCodes.h"
#include "protocol/OptionFields.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kTitle = "Options";

// The one option field of a change, as "Name=value", with " moving" when it still moves.
std::string changeText(const BMessage& change)
{
    std::string text;
    const char* name = nullptr;
    type_code type = 0;
    for (int32 i = 0; change.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK; i++) {
        if (std::string(name) == optionFields::kMoving)
            continue;
        if (!text.empty())
            text += ", ";
        if (type == B_BOOL_TYPE)
            text += std::string(name) + "=" + (boolField(change, name) ? "on" : "off");
        else
            text += std::string(name) + "=" + std::to_string(int32Field(change, name));
    }
    return text + (boolField(change, optionFields::kMoving) ? " moving" : "");
}

class OptionsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BMessage values(kMsgOptions);
        values.AddInt32(optionFields::kEffectsVolume, 40);
        values.AddBool(optionFields::kMute, true);
        values.AddBool(optionFields::kSmoothMotion, false);
        values.AddBool(optionFields::kHudInNewWindows, false);
        values.AddBool(optionFields::kPauseWhenInactive, true);
        values.AddBool(optionFields::kStartFullScreen, false);
        values.AddInt32(optionFields::kInterfaceSize, 150);
        mWindow = new optionsWindow(values);
        mWindow->Show();
        mWindow->Activate();
        ASSERT_TRUE(eventually([&] { return mWindow->IsActive(); }));
    }

    void TearDown() override { quitWindow(mWindow); }

    // The changes the application got, in order, once count of them have come.
    std::vector<std::string> changes(int count)
    {
        std::vector<std::string> texts;
        if (!mApplication.log().waitFor(kMsgChangeOptions, nullptr, count))
            return texts;
        for (const BMessage& change : mApplication.log().with(kMsgChangeOptions))
            texts.push_back(changeText(change));
        return texts;
    }

    int32 valueOf(const char* name)
    {
        BControl* control = dynamic_cast<BControl*>(mWindow->FindView(name));
        return control != nullptr ? control->Value() : -1;
    }

    ApplicationThread mApplication;
    optionsWindow* mWindow = nullptr;
};

TEST_F(OptionsWindowTest, Opened_ShowsTheValues_EachChangeFromTheKeysGoesToTheApplication)
{
    ASSERT_TRUE(mWindow->Lock());
    EXPECT_EQ(40, valueOf("SlEffectsVolume"));
    EXPECT_EQ(B_CONTROL_ON, valueOf("CbMute"));
    EXPECT_EQ(B_CONTROL_OFF, valueOf("CbSmoothMotion"));
    EXPECT_EQ(B_CONTROL_OFF, valueOf("CbHudInNewWindows"));
    EXPECT_EQ(B_CONTROL_ON, valueOf("CbPauseWhenInactive"));
    EXPECT_EQ(B_CONTROL_OFF, valueOf("CbStartFullScreen"));
    EXPECT_EQ(3, valueOf("SlInterfaceSize"));
    // The keyboard starts on the volume.
    EXPECT_EQ(mWindow->FindView("SlEffectsVolume"), mWindow->CurrentFocus());
    mWindow->Unlock();

    // Volume down a step, Mute off, the display in new windows on, the size up and then
    // back to automatic.
    ASSERT_TRUE(xserver::xdotool("key Left Tab space Tab Tab space Tab Tab Tab Right Home"));
    EXPECT_EQ((std::vector<std::string>{"EffectsVolume=35", "Mute=off", "HudInNewWindows=on",
                                        "InterfaceSize=200", "InterfaceSize=0"}),
              changes(5));
}

TEST_F(OptionsWindowTest, VolumeBarClicked_ChangeGoesWhileItMovesAndOnceLetGo)
{
    // The bar's left end: the Sound box at (10, 8), the slider at (10, 18) in it, its bar
    // below the label.
    BRect frame = mWindow->Frame();
    ASSERT_TRUE(xserver::xdotool("mousemove " + std::to_string(int(frame.left) + 23) + " " +
                                 std::to_string(int(frame.top) + 54) + " click 1"));
    EXPECT_EQ((std::vector<std::string>{"EffectsVolume=0 moving", "EffectsVolume=0"}), changes(2));
}

// How a player closes a widget window.
struct closing
{
    const char* way;
    std::function<bool(const std::string& title)> close;
};

TEST(WidgetWindowClosingTest, OptionsAndHighScores_CloseBoxEscapeOrCtrlW_HideTheWindowWhichStays)
{
    ApplicationThread application;
    ScratchDirectory scores;
    BMessage values(kMsgOptions);
    std::vector<std::pair<std::string, BWindow*>> windows = {
        {"Options", new optionsWindow(values)},
        {"High Scores", new highScoreWindow(scores.path().c_str())}};
    const closing ways[] = {
        {"close box", [](const std::string& title) { return xserver::clickCloseBox(title); }},
        {"Escape", [](const std::string&) { return xserver::xdotool("key Escape"); }},
        {"Ctrl+W", [](const std::string&) { return xserver::xdotool("key ctrl+w"); }},
    };
    for (auto& [title, window] : windows) {
        for (const closing& way : ways) {
            SCOPED_TRACE(title + ", " + way.way);
            ASSERT_TRUE(window->Lock());
            if (window->IsHidden())
                window->Show();
            window->Activate();
            window->Unlock();
            BRect frame;
            ASSERT_TRUE(eventually([&] { return window->IsActive(); }));
            ASSERT_TRUE(way.close(title));
            EXPECT_TRUE(eventually([&] { return !xserver::findWindowFrame(title, &frame); }));
            ASSERT_TRUE(window->Lock());
            EXPECT_TRUE(window->IsHidden());
            window->Unlock();
        }
        quitWindow(window);
    }
}

} // namespace
