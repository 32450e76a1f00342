#include "PanelTestSupport.h"
#include "XServer.h"

#include "Drain.h"

#include "controls/commandTable.h"
#include "controls/keyConfigWindow.h"
#include "controls/keyMapper.h"
#include "display/Rehydrate.h"
#include "platform/app/AppDefs.h"
#include "platform/app/MessageFilter.h"
#include "platform/interface/Alert.h"
#include "platform/interface/Box.h"
#include "platform/interface/Button.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/Keyboard.h"
#include "platform/interface/TextControl.h"
#include "platform/storage/File.h"
#include "protocol/MessageCodes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

const char* const kTitle = "Quellorbs! Key Config";

class KeyConfigWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BFile executable("/proc/self/exe", B_READ_ONLY);
        ASSERT_TRUE(Rehydrate(executable, "keyConfigWindow", mWindow));
    }

    void TearDown() override
    {
        if (mWindow != nullptr)
            quitWindow(mWindow);
    }

    std::string fieldText(const char* name)
    {
        std::string text;
        if (mWindow->Lock()) {
            BTextControl* field = dynamic_cast<BTextControl*>(mWindow->FindView(name));
            if (field != nullptr)
                text = field->Text();
            mWindow->Unlock();
        }
        return text;
    }

    std::string title()
    {
        std::string text;
        if (mWindow->Lock()) {
            text = mWindow->Title();
            mWindow->Unlock();
        }
        return text;
    }

    keyConfigWindow* mWindow = nullptr;
};

// The game windows' help names the commands as this window shows them.
TEST_F(KeyConfigWindowTest, CommandTable_NamesEachCommandByItsBoxAndLabel)
{
    ASSERT_TRUE(mWindow->Lock());
    for (const commandEntry& entry : kCommandTable) {
        SCOPED_TRACE(entry.name);
        BTextControl* field = dynamic_cast<BTextControl*>(mWindow->FindView(entry.name));
        ASSERT_NE(nullptr, field);
        EXPECT_STREQ(entry.label, field->Label());
        BBox* box = dynamic_cast<BBox*>(field->Parent());
        EXPECT_STREQ(entry.group, box != nullptr ? box->Label() : "");
    }
    mWindow->Unlock();
}

TEST_F(KeyConfigWindowTest, CloseBox_OnShownWindow_HidesItAndKeepsItAlive)
{
    mWindow->Show();
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(kTitle, &frame); }));
    ASSERT_TRUE(xserver::clickCloseBox(kTitle));
    EXPECT_TRUE(eventually([&] { return !xserver::findWindowFrame(kTitle, &frame); }));
    ASSERT_TRUE(mWindow->Lock());
    EXPECT_TRUE(mWindow->IsHidden());
    mWindow->Unlock();

    // Shown again, it is the same window.
    mWindow->Show();
    EXPECT_TRUE(eventually([&] { return xserver::findWindowFrame(kTitle, &frame); }));
}

TEST_F(KeyConfigWindowTest, KeyMapReceived_TakesACopyAndNamesTheDocument)
{
    keyMapper given;
    given.setDefaults();
    given.removeCommand('F');
    mWindow->Show();

    BMessage withoutMap(kMsgKeyMap);
    withoutMap.AddString("keyConfigFile", "ignored");
    mWindow->PostMessage(&withoutMap);
    BMessage withMap(kMsgKeyMap);
    withMap.AddPointer("keyMapper", &given);
    withMap.AddString("keyConfigFile", "Expert");
    mWindow->PostMessage(&withMap);

    EXPECT_TRUE(eventually([&] { return title() == std::string(kTitle) + " - Expert"; }));
    EXPECT_EQ("", fieldText("TcFire"));
    EXPECT_EQ("Num4", fieldText("TcRotateLeft"));
    ASSERT_TRUE(mWindow->Lock());
    EXPECT_NE(&given, mWindow->workingCopy());
    EXPECT_FALSE(mWindow->isModified());
    mWindow->Unlock();

    // Without a document name the title stays.
    BMessage untitled(kMsgKeyMap);
    untitled.AddPointer("keyMapper", &given);
    mWindow->PostMessage(&untitled);
    ASSERT_TRUE(eventually([&] { return mWindow->CountQueuedMessages() == 0; }));
    EXPECT_EQ(std::string(kTitle) + " - Expert", title());
}

// Records the drain markers that reach the window, which has no use for them.
class MarkerFilter : public BMessageFilter
{
public:
    explicit MarkerFilter(MessageLog& log) : BMessageFilter(kDrainMarker), mLog(log) {}
    filter_result Filter(BMessage* message, BHandler**) override
    {
        mLog.record(*message);
        return B_SKIP_MESSAGE;
    }

private:
    MessageLog& mLog;
};

// The window shown and active, with the application of the test's own receiving what it
// posts.
class KeyCaptureTest : public KeyConfigWindowTest
{
protected:
    void SetUp() override
    {
        release_all_keys();
        KeyConfigWindowTest::SetUp();
        ASSERT_NE(nullptr, mWindow);
        mWindow->AddCommonFilter(new MarkerFilter(mMarkers));
        mWindow->Show();
        mWindow->Activate(true);
        ASSERT_TRUE(eventually([&] { return mWindow->IsActive(); }));
    }

    void TearDown() override
    {
        release_all_keys();
        KeyConfigWindowTest::TearDown();
        mWindow = nullptr;
        // The maps handed over belong to the application, which here is the test.
        for (uint32 what : {kMsgSaveKeyConfig, kMsgSaveKeyConfigAs}) {
            for (const BMessage& handed : mApplication.log().with(what)) {
                void* map = nullptr;
                if (handed.FindPointer("keyMapper", &map) == B_OK)
                    delete static_cast<keyMapper*>(map);
            }
        }
    }

    // The map handed to the application with the first request of this kind; null when
    // none came.
    keyMapper* handedOverMap(uint32 what)
    {
        BMessage saved;
        void* pointer = nullptr;
        if (!mApplication.log().waitFor(what, &saved) ||
            saved.FindPointer("keyMapper", &pointer) != B_OK)
            return nullptr;
        return static_cast<keyMapper*>(pointer);
    }

    void focus(const char* name)
    {
        ASSERT_TRUE(mWindow->Lock());
        BView* field = mWindow->FindView(name);
        ASSERT_NE(nullptr, field);
        field->MakeFocus(true);
        mWindow->Unlock();
    }

    // Returns once two whole capture steps have run after this call, with the keys held now:
    // a key one step finds is captured by the next.
    void polled()
    {
        // The step under way may have looked at the keys before they changed; the one after
        // the first marker cannot have, and each later marker waits out one more step.
        ASSERT_TRUE(drain(*mWindow, mMarkers));
        ASSERT_TRUE(drain(*mWindow, mMarkers));
        ASSERT_TRUE(drain(*mWindow, mMarkers));
    }

    void press(std::initializer_list<int> keys)
    {
        for (int key : keys)
            set_key_held(static_cast<uint32>(key), true);
        polled();
    }

    void releaseAll()
    {
        release_all_keys();
        polled();
    }

    bool modified()
    {
        bool is = false;
        if (mWindow->Lock()) {
            is = mWindow->isModified();
            mWindow->Unlock();
        }
        return is;
    }

    // A key down as the display server sends it.
    void keyDown(const char* bytes, int32 rawChar, uint32 modifiers)
    {
        BMessage down(B_KEY_DOWN);
        down.AddInt32("modifiers", static_cast<int32>(modifiers));
        down.AddInt32("raw_char", rawChar);
        down.AddString("bytes", bytes);
        mWindow->PostMessage(&down);
    }

    ApplicationThread mApplication;
    MessageLog mMarkers;
};

TEST_F(KeyCaptureTest, HeldKeys_WithFireFocused_GoToFireAsTheCaptureRulesSay)
{
    struct CaptureCase
    {
        const char* what;
        std::vector<int> held;
        const char* fire;   // what the Fire field shows afterwards
        const char* moveUp; // and the field of the W key's command
        bool modified;
    };
    const CaptureCase cases[] = {
        {"nothing held", {}, "Down", "w", false},
        {"Num Lock alone", {0x22}, "Down", "w", false},
        {"the key of another command", {0x28}, "w", "", true},
        {"Num Lock with a key", {0x22, 0x3f}, "f", "w", true},
        {"several keys: the lowest code", {0x3f, 0x2a, 0x29}, "e", "w", true},
    };
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.what);
        keyMapper defaults;
        defaults.setDefaults();
        BMessage fresh(kMsgKeyMap);
        fresh.AddPointer("keyMapper", &defaults);
        mWindow->PostMessage(&fresh);
        focus("TcFire");
        polled();
        for (int key : c.held)
            set_key_held(static_cast<uint32>(key), true);
        polled();
        EXPECT_EQ(c.fire, fieldText("TcFire"));
        EXPECT_EQ(c.moveUp, fieldText("TcMoveUp"));
        EXPECT_EQ(c.modified, modified());
        releaseAll();
    }
    // The map handed over on saving has the key moved: W sends Fire, and nothing sends Up.
    keyMapper defaults;
    defaults.setDefaults();
    BMessage fresh(kMsgKeyMap);
    fresh.AddPointer("keyMapper", &defaults);
    mWindow->PostMessage(&fresh);
    focus("TcFire");
    press({0x28});
    releaseAll();
    mWindow->PostMessage(kMsgSaveKeyConfig);
    keyMapper* handed = handedOverMap(kMsgSaveKeyConfig);
    ASSERT_NE(nullptr, handed);
    EXPECT_EQ(0x28, handed->commandKey('F'));
    EXPECT_EQ(0, handed->commandKey('W'));
}

TEST_F(KeyCaptureTest, HandedOverMap_IsNeverChangedByLaterCaptures)
{
    focus("TcFire");
    press({0x3f});
    releaseAll();
    mWindow->PostMessage(kMsgSaveKeyConfigAs);
    keyMapper* handed = handedOverMap(kMsgSaveKeyConfigAs);
    ASSERT_NE(nullptr, handed);

    // No answer comes (the save panel was cancelled): the window goes on with its own copy.
    press({0x40});
    releaseAll();
    EXPECT_EQ("g", fieldText("TcFire"));
    EXPECT_EQ(0x3f, handed->commandKey('F'));
    ASSERT_TRUE(mWindow->Lock());
    EXPECT_NE(handed, mWindow->workingCopy());
    EXPECT_EQ(0x40, mWindow->workingCopy()->commandKey('F'));
    mWindow->Unlock();
}

TEST_F(KeyCaptureTest, Typing_InAFocusedField_NeverEditsIt)
{
    focus("TcFire");
    polled();
    for (const char* typed : {"x", "\x08", "\x7f", "\n"})
        keyDown(typed, typed[0], 0);
    polled();
    EXPECT_EQ("Down", fieldText("TcFire"));
    EXPECT_FALSE(modified());
}

TEST_F(KeyCaptureTest, CtrlLetters_ChooseTheFileMenuItems_AltLettersDoNot)
{
    struct ShortcutCase
    {
        const char* bytes;
        int32 rawChar;
        uint32 modifiers;
        uint32 posted; // what reaches the application, 0 for nothing
    };
    const ShortcutCase cases[] = {
        {"\x0f", 'o', B_CONTROL_KEY | B_LEFT_CONTROL_KEY, kMsgOpenKeyConfig},
        {"\x13", 's', B_CONTROL_KEY | B_RIGHT_CONTROL_KEY, kMsgSaveKeyConfig},
        {"\x01", 'a', B_CONTROL_KEY | B_LEFT_CONTROL_KEY, kMsgSaveKeyConfigAs},
        {"o", 'o', B_COMMAND_KEY | B_LEFT_COMMAND_KEY, 0},
        {"s", 's', B_COMMAND_KEY | B_LEFT_COMMAND_KEY, 0},
        {"\x13", 's', B_CONTROL_KEY | B_COMMAND_KEY, 0},
        {"\x11", 'q', B_CONTROL_KEY, 0},
    };
    // What the window asks of the application; the display's word that the keyboard came
    // to the program may arrive at any moment, and is none of the window's.
    auto requests = [&] {
        return mApplication.log().size() -
               static_cast<size_t>(mApplication.log().count(B_APP_ACTIVATED));
    };
    focus("TcFire");
    for (const ShortcutCase& c : cases) {
        SCOPED_TRACE(c.rawChar);
        size_t before = requests();
        keyDown(c.bytes, c.rawChar, c.modifiers);
        polled();
        mApplication.sync();
        if (c.posted == 0) {
            EXPECT_EQ(before, requests());
        } else {
            ASSERT_EQ(before + 1, requests());
            EXPECT_EQ(1, mApplication.log().count(c.posted));
        }
        EXPECT_EQ("Down", fieldText("TcFire"));
    }
    // Ctrl+W closes: the window hides, and stays.
    keyDown("\x17", 'w', B_CONTROL_KEY | B_LEFT_CONTROL_KEY);
    EXPECT_TRUE(eventually([&] { return mWindow->IsHidden(); }));
}

TEST_F(KeyCaptureTest, ShortcutChord_WithAFieldFocused_CapturesNeitherTheLetterNorCtrl)
{
    focus("TcFire");
    polled();
    struct ChordCase
    {
        const char* what;
        std::vector<int> downs;    // pressed one after another, each seen by a capture step
        std::vector<int> upsFirst; // released before the rest
    };
    const ChordCase cases[] = {
        {"left Ctrl, then S", {0x5c, 0x3d}, {}},
        {"right Ctrl, then A, Ctrl let go first", {0x60, 0x3c}, {0x60}},
        {"left Ctrl, then F, F let go first", {0x5c, 0x3f}, {0x3f}},
    };
    for (const ChordCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (int key : c.downs)
            press({key});
        for (int key : c.upsFirst) {
            set_key_held(static_cast<uint32>(key), false);
            polled();
        }
        releaseAll();
        EXPECT_EQ("Down", fieldText("TcFire"));
        EXPECT_FALSE(modified());
    }
    // Quick shortcuts, whose letter the capture steps never see with Ctrl: the key-down that
    // the display server sends is what tells them apart from keys to capture.
    struct QuickCase
    {
        const char* what;
        int letterSeenAlone; // held without Ctrl for a capture step, or 0
    };
    const QuickCase quick[] = {
        {"Ctrl+S, S down and up between two steps", 0},
        {"Ctrl+S, Ctrl let go first and S seen alone", 0x3d},
    };
    for (const QuickCase& c : quick) {
        SCOPED_TRACE(c.what);
        press({0x5c});
        set_key_held(0x5c, false);
        if (c.letterSeenAlone != 0)
            set_key_held(static_cast<uint32>(c.letterSeenAlone), true);
        keyDown("\x13", 's', B_CONTROL_KEY | B_LEFT_CONTROL_KEY);
        polled();
        releaseAll();
        EXPECT_EQ("Down", fieldText("TcFire"));
        EXPECT_FALSE(modified());
    }
    // A Ctrl key pressed and let go alone is a key like any other.
    press({0x5c});
    EXPECT_EQ("Down", fieldText("TcFire"));
    releaseAll();
    EXPECT_EQ("LAlt", fieldText("TcFire"));
    EXPECT_TRUE(modified());
}

TEST_F(KeyCaptureTest, CloseWithUnsavedChanges_AsksAndDoesWhatTheAnswerSays)
{
    focus("TcFire");
    press({0x3f});
    releaseAll();
    ASSERT_TRUE(modified());
    // With no field focused, the answer's own key is not captured afterwards.
    ASSERT_TRUE(mWindow->Lock());
    mWindow->CurrentFocus()->MakeFocus(false);
    mWindow->Unlock();

    // Where the alert's buttons are: it is laid out the same every time.
    BAlert* reference = new BAlert(kTitle, "Save changes?", "Cancel", "Don't save", "Save",
                                   B_WIDTH_AS_USUAL, B_OFFSET_SPACING, B_WARNING_ALERT);
    BRect alertFrame = reference->Frame();
    BRect dontSave = reference->ButtonAt(1)->FrameInWindow();
    ASSERT_TRUE(reference->Lock());
    reference->Quit();
    // Keys go to the window under the pointer.
    std::string overAlert = "mousemove --sync " +
                            std::to_string(int((alertFrame.left + alertFrame.right) / 2)) + " " +
                            std::to_string(int(alertFrame.top + 10)) + " sleep 0.2 ";
    std::string clickDontSave =
        "mousemove --sync " + std::to_string(int(alertFrame.left + dontSave.left + 10)) + " " +
        std::to_string(int(alertFrame.top + (dontSave.top + dontSave.bottom) / 2)) +
        " sleep 0.2 click 1";

    struct AnswerCase
    {
        const char* what;
        std::string action;
        bool hidden;
        bool saved;
    };
    const AnswerCase cases[] = {
        {"Escape: Cancel", overAlert + "key Escape", false, false},
        {"Don't save", clickDontSave, true, false},
        {"Enter: Save", overAlert + "key Return", true, true},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (mWindow->IsHidden()) {
            mWindow->Show();
            mWindow->Activate(true);
            ASSERT_TRUE(eventually([&] { return mWindow->IsActive(); }));
        }
        mWindow->PostMessage(B_QUIT_REQUESTED);
        // The window's thread waits in the alert meanwhile.
        ASSERT_TRUE(eventually([&] {
            if (mWindow->LockWithTimeout(20000) != B_OK)
                return true;
            mWindow->Unlock();
            return false;
        }));
        // The alert bears the window's title; keys and clicks must not go out before it is
        // on the screen.
        ASSERT_TRUE(eventually([&] { return xserver::countMapped(kTitle) == 2; }));
        ASSERT_TRUE(xserver::xdotool(c.action));
        ASSERT_TRUE(eventually([&] { return mWindow->LockWithTimeout(20000) == B_OK; }));
        mWindow->Unlock();
        polled();
        EXPECT_EQ(c.hidden, mWindow->IsHidden());
        mApplication.sync();
        EXPECT_EQ(c.saved ? 1 : 0, mApplication.log().count(kMsgSaveKeyConfig));
        // Unsaved changes stay until a new map comes.
        EXPECT_TRUE(modified());
        EXPECT_EQ("f", fieldText("TcFire"));
    }
}

} // namespace
