/*
 * Types and clicks into real windows from outside the program, through xdotool, and checks what
 * comes out as messages, held keys, key map entries and field text. The keyboard fixture shows one
 * active window with a focused view; both write to one shared log that the tests wait on, while
 * held keys are polled through keyHeld. Input arrives asynchronously, so a test waits for its
 * window to be active before typing, and for a logged message before counting.
 */
#include "Eventually.h"
#include "MessageFields.h"
#include "RecordingWindow.h"
#include "XServer.h"

#include "platform/app/AppDefs.h"
#include "platform/app/MessageFilter.h"
#include "platform/display/DisplayServer.h"
#include "platform/interface/InterfaceDefs.h"
#include "platform/interface/Keyboard.h"
#include "platform/interface/TextControl.h"
#include "platform/interface/TextView.h"
#include "x11/ForeignWindow.h"
#include "x11/XConnection.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <ostream>

namespace {

bool keyHeld(uint32 code)
{
    // Key states are packed eight to a byte, with the lowest code in the highest bit. Code 0x4b is
    // 75, so it sits in byte 9 (75 / 8) under the mask 1 << 4, as 75 % 8 is 3.
    key_info info;
    get_key_info(&info);
    return (info.key_states[code / 8] & (1 << (7 - code % 8))) != 0;
}

// A shown, active window whose focus view records its key downs.
class KeyboardWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mTitle = uniqueTitle("Keys");
        mWindow = new RecordingWindow(BRect(100, 100, 399, 299), mTitle.c_str(), mLog);
        mView = new RecordingView(mWindow->Bounds(), "keys", B_FOLLOW_ALL, mLog);
        mWindow->AddChild(mView);
        mView->MakeFocus();
        mWindow->Show();
        mWindow->Activate();
        // xdotool types into whichever window has the X focus, so no test may send a key before
        // this window is active.
        ASSERT_TRUE(eventually([&] { return mWindow->IsActive(); }));
    }

    void TearDown() override
    {
        // Keys pressed through xdotool stay down in the X server after a test. Releasing the ones
        // these tests hold also covers a test that ended early on a failed assertion.
        xserver::xdotool("keyup shift a");
        quitWindow(mWindow);
    }

    std::shared_ptr<MessageLog> mLog = std::make_shared<MessageLog>();
    std::string mTitle;
    RecordingWindow* mWindow = nullptr;
    RecordingView* mView = nullptr;
};

struct TypedKey
{
    const char* keysym; // as xdotool names it
    const char* bytes;  // what the view receives
    int32 code;         // the platform key code
};

void PrintTo(const TypedKey& key, std::ostream* out)
{
    *out << key.keysym;
}

class TypedKeyTest : public KeyboardWindowTest, public ::testing::WithParamInterface<TypedKey>
{
};

TEST_P(TypedKeyTest, KeyTyped_InActiveWindow_ArrivesAsKeyDownWithItsBytesAndCode)
{
    const TypedKey& key = GetParam();
    ASSERT_TRUE(xserver::xdotool(std::string("key ") + key.keysym));

    BMessage keyDown;
    ASSERT_TRUE(mLog->waitFor(B_KEY_DOWN, &keyDown));
    EXPECT_EQ(key.bytes, stringField(keyDown, "bytes"));
    EXPECT_EQ(key.code, int32Field(keyDown, "key"));
    BMessage received;
    ASSERT_TRUE(mLog->waitFor(kLogKeyDown, &received));
    EXPECT_EQ(key.bytes, stringField(received, "bytes"));
    EXPECT_EQ(1, mLog->count(B_KEY_DOWN));
}

// The code names the key, not the character: plus and equal share 0x1d, while the keypad's plus
// sends the same byte as plus with code 0x3a. Keys without a printable character still send one
// byte, such as 0x1c for Left.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedKeyTest,
    ::testing::Values(TypedKey{"plus", "+", 0x1d}, TypedKey{"equal", "=", 0x1d},
                      TypedKey{"KP_Add", "+", 0x3a}, TypedKey{"j", "j", 0x42},
                      TypedKey{"Return", "\n", 0x47}, TypedKey{"Left", "\x1c", 0x61},
                      TypedKey{"space", " ", 0x5e}, TypedKey{"F5", "\x10", 0x06}));

TEST_F(KeyboardWindowTest, ShiftedKey_Typed_CarriesTheShiftModifier)
{
    ASSERT_TRUE(xserver::xdotool("key plus"));

    BMessage keyDown;
    ASSERT_TRUE(mLog->waitFor(B_KEY_DOWN, &keyDown));
    EXPECT_NE(0, int32Field(keyDown, "modifiers", 0) & B_SHIFT_KEY);
}

TEST_F(KeyboardWindowTest, ModifierKeyAlone_Pressed_SendsNoKeyDownButIsHeld)
{
    ASSERT_TRUE(xserver::xdotool("keydown shift"));
    EXPECT_TRUE(eventually([] { return keyHeld(0x4b); }));
    // The j is a marker. Its key down comes after anything Shift could have sent, so a count of
    // one then shows that Shift sent none.
    ASSERT_TRUE(xserver::xdotool("keyup shift key j"));

    ASSERT_TRUE(mLog->waitFor(B_KEY_DOWN));
    EXPECT_EQ(1, mLog->count(B_KEY_DOWN));
}

TEST_F(KeyboardWindowTest, KeyHeldAndReleased_InActiveWindow_ShowsInKeyInfo)
{
    ASSERT_TRUE(xserver::xdotool("keydown a"));
    EXPECT_TRUE(eventually([] { return keyHeld(0x3c); }));

    ASSERT_TRUE(xserver::xdotool("keyup a"));
    EXPECT_TRUE(eventually([] { return !keyHeld(0x3c); }));
}

TEST_F(KeyboardWindowTest, KeyHeld_ReleasedWhileAnotherProgramHasFocus_DoesNotStayHeld)
{
    ASSERT_TRUE(xserver::xdotool("keydown a"));
    ASSERT_TRUE(eventually([] { return keyHeld(0x3c); }));

    // The foreign window takes the focus while the key is down, so the release goes to another
    // program. The held state therefore has to be cleared by the loss of focus, not by a key up.
    ForeignWindow other;
    ASSERT_TRUE(xserver::xdotool("keyup a"));

    EXPECT_TRUE(eventually([&] { return !mWindow->IsActive() && !keyHeld(0x3c); }));
}

// The SDL window of a window's title; looked up on the display thread, which owns SDL.
Uint32 sdlWindowTitled(const std::string& title)
{
    // Zero is never an SDL window id, so it stands for not found. The lambda writes this local by
    // reference and it is read right after, so the call has to run the lambda before it returns.
    Uint32 found = 0;
    static_cast<DisplayServer&>(display_link()).call([&] {
        for (Uint32 id = 1; id < 1000 && found == 0; id++)
            if (SDL_Window* window = SDL_GetWindowFromID(id))
                if (title == SDL_GetWindowTitle(window))
                    found = id;
    });
    return found;
}

// What SDL reports when it hands the keyboard straight from one of the program's windows
// to another: the first loses the focus, the next gains it, with no key released.
void handOverFocus(Uint32 from, Uint32 to)
{
    static_cast<DisplayServer&>(display_link()).call([&] {
        for (auto [window, change] : {std::pair{from, SDL_WINDOWEVENT_FOCUS_LOST},
                                      std::pair{to, SDL_WINDOWEVENT_FOCUS_GAINED}}) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = window;
            event.window.event = static_cast<Uint8>(change);
            SDL_PushEvent(&event);
        }
    });
}

// A key pressed as the keyboard moves to the program's next window is held there until it
// is released, whichever way the focus got there.
TEST_F(KeyboardWindowTest, KeyDownAsTheFocusMovesToTheNextWindow_StaysHeldUntilReleased)
{
    struct Case
    {
        const char* what;
        bool handedOverBySdl; // else the X focus moves, and the key goes down at once
    };
    const Case cases[] = {
        {"focus set on the next window, key pressed at once", false},
        {"key down, then the focus handed to the next window", true},
    };
    // Repeated presses of a held key would mark it held again and hide a key let go.
    XConnection screen;
    ASSERT_TRUE(screen.setKeyRepeat(false));
    // Key repeat is a setting of the whole X server, so it has to come back on even when an
    // assertion leaves the test early. The guard is declared after the connection and is therefore
    // destroyed before it, while the connection can still be used.
    struct RepeatBack
    {
        XConnection& screen;
        ~RepeatBack() { screen.setKeyRepeat(true); }
    } repeatBack{screen};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string title = uniqueTitle("Next");
        auto log = std::make_shared<MessageLog>();
        RecordingWindow* next = new RecordingWindow(BRect(450, 100, 649, 299), title.c_str(), log);
        next->Show();
        mWindow->Activate();
        ASSERT_TRUE(eventually([&] { return mWindow->IsActive() && !next->IsActive(); }));
        Uint32 from = sdlWindowTitled(mTitle);
        Uint32 to = sdlWindowTitled(title);
        ASSERT_NE(0u, from);
        ASSERT_NE(0u, to);

        if (c.handedOverBySdl) {
            ASSERT_TRUE(xserver::xdotool("keydown a"));
            ASSERT_TRUE(eventually([] { return keyHeld(0x3c); }));
            handOverFocus(from, to);
        } else {
            // One xdotool run moves the focus and presses the key, so the press can come before
            // the program has handled the focus change.
            ASSERT_TRUE(xserver::xdotool("search --name '^" + title + "$' windowfocus keydown a"));
        }
        ASSERT_TRUE(eventually([&] { return next->IsActive() && !mWindow->IsActive(); }));
        // Still down in the window that has the keyboard now.
        EXPECT_TRUE(eventually([] { return keyHeld(0x3c); }))
            << "the key was let go while it was still down";

        ASSERT_TRUE(xserver::xdotool("keyup a"));
        EXPECT_TRUE(eventually([] { return !keyHeld(0x3c); }));
        quitWindow(next);
    }
}

TEST(KeyMapTest, DisplayServerStarted_KeyMap_HoldsTheLayoutsCharacters)
{
    auto log = std::make_shared<MessageLog>();
    RecordingWindow* window = new RecordingWindow(BRect(0, 0, 99, 99), "Key map", log);
    key_map* map = nullptr;
    char* chars = nullptr;
    get_key_map(&map, &chars);
    ASSERT_NE(nullptr, map);
    auto character = [&](uint32 code) {
        // A map entry is an offset into the character table, where a length byte comes before the
        // bytes themselves: a key for "a" is stored as 1, 'a'. The bytes are not null-terminated,
        // so the length has to be read first.
        const char* at = chars + map->normal_map[code];
        return std::string(at + 1, static_cast<size_t>(at[0]));
    };
    EXPECT_EQ("a", character(0x3c));
    EXPECT_EQ("=", character(0x1d));
    EXPECT_EQ("1", character(0x12));
    EXPECT_EQ(std::string(1, B_UP_ARROW), character(0x57));
    EXPECT_EQ(std::string(1, B_ENTER), character(0x47));
    // get_key_map allocates both blocks and leaves them to the caller to free.
    free(map);
    free(chars);
    quitWindow(window);
}

filter_result skipKeyDowns(BMessage*, BHandler**, BMessageFilter*)
{
    return B_SKIP_MESSAGE;
}

struct FieldCase
{
    bool filtered;
    const char* textAfterTyping;
};

void PrintTo(const FieldCase& field, std::ostream* out)
{
    *out << (field.filtered ? "filtered" : "unfiltered");
}

class TextFieldTypingTest : public ::testing::TestWithParam<FieldCase>
{
};

// Typing reaches a text field only through its window, so a filter on the field's input
// view keeps the text as it was.
TEST_P(TextFieldTypingTest, TextFieldClickedAndTypedInto_ChangesOnlyWithoutFilter)
{
    auto log = std::make_shared<MessageLog>();
    std::string title = uniqueTitle("Field");
    RecordingWindow* window = new RecordingWindow(BRect(100, 400, 399, 499), title.c_str(), log);
    BTextControl* field = new BTextControl(BRect(10, 10, 200, 30), "TcFire", "Fire", "", nullptr);
    // With the divider at 40, the click below falls in the input part: screen (250, 420) is (150,
    // 20) in the window and (140, 10) in the field.
    field->SetDivider(40);
    window->AddChild(field);
    BView* input = field->FindView("_input_");
    ASSERT_NE(nullptr, input);
    if (GetParam().filtered)
        input->AddFilter(new BMessageFilter(B_KEY_DOWN, skipKeyDowns));
    window->Show();
    window->Activate();
    ASSERT_TRUE(eventually([&] { return window->IsActive(); }));

    // A click in the input field gives it the focus.
    ASSERT_TRUE(xserver::xdotool("mousemove 250 420 click 1"));
    ASSERT_TRUE(eventually([&] { return window->CurrentFocus() == input; }));
    ASSERT_TRUE(xserver::xdotool("type xy"));
    // Both keys must be in the window's log before the text is read. They are expected there in
    // the filtered case too, since the filter sits on the input view and not on the window.
    ASSERT_TRUE(log->waitFor(B_KEY_DOWN, nullptr, 2));

    ASSERT_TRUE(window->Lock());
    EXPECT_STREQ(GetParam().textAfterTyping, field->Text());
    EXPECT_STREQ("TcFire", window->CurrentFocus()->Parent()->Name());
    window->Unlock();
    quitWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Filters, TextFieldTypingTest,
                         ::testing::Values(FieldCase{false, "xy"}, FieldCase{true, ""}));

} // namespace
