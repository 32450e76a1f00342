#include "Eventually.h"
#include "MessageFields.h"
#include "RecordingWindow.h"
#include "XServer.h"

#include "platform/app/AppDefs.h"
#include "platform/interface/Box.h"
#include "platform/interface/Button.h"
#include "platform/interface/CheckBox.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/Slider.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/TextControl.h"
#include "platform/interface/TextView.h"
#include "platform/interface/WidgetLock.h"
#include "protocol/MessageCodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// A small panel of every kind of widget, laid out as the game's control panel is.
BView* buildPanelViews()
{
    // Child frames are relative to their parent, and this view starts at (-8, -4), so its contents
    // sit that far up and left in the window. The order in which children are added matters: the
    // archive test finds the first button and the box by index and expects six children.
    BView* background = new BView(BRect(-8, -4, 139, 355), "", B_FOLLOW_ALL, B_WILL_DRAW);
    background->SetViewColor(220, 220, 220);
    background->AddChild(
        new BButton(BRect(16, 12, 136, 36), "", "New Game", new BMessage(kMsgNewGame)));
    BBox* box = new BBox(BRect(17, 43, 137, 148));
    box->SetLabel("Window Configuration");
    box->SetFontSize(10);
    BButton* newWindow =
        new BButton(BRect(6, 16, 113, 40), "", "New Window", new BMessage(kMsgNewGameWindow));
    newWindow->SetFontSize(10);
    box->AddChild(newWindow);
    background->AddChild(box);
    background->AddChild(
        new BButton(BRect(16, 209, 136, 233), "", "Quit", new BMessage(B_QUIT_REQUESTED)));
    BTextView* score = new BTextView(BRect(19, 240, 130, 254), "TvScore", BRect(0, 0, 111, 14),
                                     B_FOLLOW_LEFT | B_FOLLOW_TOP);
    score->SetText("Score:");
    score->MakeEditable(false);
    score->SetFontSize(10);
    background->AddChild(score);
    BStatusBar* shields =
        new BStatusBar(BRect(18, 255, 138, 287), "BsbShieldStatus", "          Shield Status");
    shields->SetBarHeight(16);
    shields->SetBarColor(make_color(27, 65, 255));
    // Update adds to the current value and stops at the maximum, so the maximum is set first.
    // Starting from zero, adding 100 fills the bar.
    shields->SetMaxValue(100);
    shields->Update(100);
    background->AddChild(shields);
    BTextControl* field = new BTextControl(BRect(20, 300, 130, 320), "TcFire", "Fire", "", nullptr);
    field->SetDivider(21);
    background->AddChild(field);
    return background;
}

class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mTitle = uniqueTitle(" Control Panel    ");
        mWindow = new RecordingWindow(BRect(14, 149, 150, 439), mTitle.c_str(), mLog,
                                      B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE | B_NOT_ZOOMABLE);
        mWindow->AddChild(buildPanelViews());
    }

    void show()
    {
        mWindow->Show();
        mWindow->Activate();
        BRect frame;
        ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(mTitle, &frame); }));
    }

    // Clicks at a point of the window's content area.
    bool clickAt(float x, float y)
    {
        BRect frame = mWindow->Frame();
        return xserver::xdotool("mousemove " + std::to_string(int(frame.left + x)) + " " +
                                std::to_string(int(frame.top + y)) + " click 1");
    }

    void TearDown() override { quitWindow(mWindow); }

    std::shared_ptr<MessageLog> mLog = std::make_shared<MessageLog>();
    std::string mTitle;
    RecordingWindow* mWindow = nullptr;
};

TEST_F(PanelTest, ButtonInBox_Clicked_PostsItsMessageToTheWindowOnce)
{
    show();
    // "New Window": the background at (-8, -4), the box at (17, 43), the button at (6, 16).
    ASSERT_TRUE(clickAt(-8 + 17 + 6 + 50, -4 + 43 + 16 + 12));

    BMessage clicked;
    ASSERT_TRUE(mLog->waitFor(kMsgNewGameWindow, &clicked));
    EXPECT_TRUE(clicked.HasInt64("when"));
    // New Game is clicked afterwards as a marker: once its message is in, a second New Window
    // message from the first click would have been logged too.
    ASSERT_TRUE(clickAt(-8 + 16 + 60, -4 + 12 + 12));
    ASSERT_TRUE(mLog->waitFor(kMsgNewGame));
    EXPECT_EQ(1, mLog->count(kMsgNewGameWindow));
}

TEST_F(PanelTest, TwoButtonsClickedInOneBurst_EachPostsItsMessageOnce)
{
    show();
    ASSERT_TRUE(eventually([&] { return clickAt(5, 280) && mWindow->IsActive(); }));
    // Both clicks reach the display server before it draws again: it waits on the widget
    // lock while they are sent, as it would behind a busy machine's other work.
    BRect frame = mWindow->Frame();
    auto at = [&](float x, float y) {
        return "mousemove " + std::to_string(int(frame.left + x)) + " " +
               std::to_string(int(frame.top + y)) + " click 1 ";
    };
    {
        WidgetGuard held(widget_lock());
        widgets_changed();
        ASSERT_TRUE(xserver::xdotool(at(-8 + 16 + 60, -4 + 12 + 12) +
                                     at(-8 + 17 + 6 + 50, -4 + 43 + 16 + 12)));
    }

    EXPECT_TRUE(mLog->waitFor(kMsgNewGame));
    EXPECT_TRUE(mLog->waitFor(kMsgNewGameWindow));
    EXPECT_EQ(1, mLog->count(kMsgNewGame));
    EXPECT_EQ(1, mLog->count(kMsgNewGameWindow));
}

TEST_F(PanelTest, ClickOutsideEveryButton_PostsNothing)
{
    show();
    ASSERT_TRUE(clickAt(5, 280));
    // New Game after it; a click that comes before the window takes input is tried again.
    ASSERT_TRUE(eventually([&] {
        // Each try waits up to 1.5 seconds for the message. New Game can be posted more than once
        // this way, so only the other buttons' messages are counted.
        return clickAt(-8 + 16 + 60, -4 + 12 + 12) &&
               mLog->waitFor(kMsgNewGame, nullptr, 1, std::chrono::milliseconds(1500));
    }));
    EXPECT_EQ(0, mLog->count(kMsgNewGameWindow));
    EXPECT_EQ(0, mLog->count(B_QUIT_REQUESTED));
}

TEST_F(PanelTest, StatusBarUpdate_ByDifference_LeavesTheValueAtTheTarget)
{
    BStatusBar* bar = dynamic_cast<BStatusBar*>(mWindow->FindView("BsbShieldStatus"));
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(100, bar->CurrentValue());
    // Update takes a difference, so setting the same target twice must not move the bar twice:
    // from 100 the first step is 50 - 100 = -50, and the second is 50 - 50 = 0.
    for (float shields : {0.5f, 0.5f}) {
        bar->Update(bar->MaxValue() * shields - bar->CurrentValue());
        EXPECT_EQ(50, bar->CurrentValue());
    }
    // Sums past either end are clamped: 50 + 500 gives 100, and 100 - 500 gives 0.
    bar->Update(500);
    EXPECT_EQ(100, bar->CurrentValue());
    bar->Update(-500);
    EXPECT_EQ(0, bar->CurrentValue());
}

// The stored window layouts are archives of windows like this one, flattened.
TEST_F(PanelTest, WindowArchive_FlattenedAndRebuilt_HasTheSameViews)
{
    BMessage archive;
    ASSERT_EQ(B_OK, mWindow->Archive(&archive, true));
    std::vector<char> bytes(archive.FlattenedSize());
    ASSERT_EQ(B_OK, archive.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())));
    BMessage stored;
    ASSERT_EQ(B_OK, stored.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())));

    // A plain BWindow reads what a RecordingWindow wrote, so only the base window's state is
    // compared.
    BWindow* rebuilt = new BWindow(&stored);
    ASSERT_EQ(B_OK, rebuilt->InitCheck());
    EXPECT_STREQ(mTitle.c_str(), rebuilt->Title());
    EXPECT_EQ(BRect(14, 149, 150, 439), rebuilt->Frame());
    EXPECT_EQ(uint32(B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE | B_NOT_ZOOMABLE), rebuilt->Flags());
    EXPECT_EQ(B_TITLED_WINDOW_LOOK, rebuilt->Look());
    EXPECT_EQ(B_NORMAL_WINDOW_FEEL, rebuilt->Feel());

    ASSERT_EQ(1, rebuilt->CountChildren());
    BView* background = rebuilt->ChildAt(0);
    EXPECT_EQ(BRect(-8, -4, 139, 355), background->Frame());
    EXPECT_EQ(uint32(B_FOLLOW_ALL), background->ResizingMode());
    EXPECT_EQ(220, background->ViewColor().red);
    ASSERT_EQ(6, background->CountChildren());

    BButton* newGame = dynamic_cast<BButton*>(background->ChildAt(0));
    ASSERT_NE(nullptr, newGame);
    EXPECT_STREQ("New Game", newGame->Label());
    EXPECT_EQ(kMsgNewGame, newGame->Command());
    EXPECT_EQ(BRect(16, 12, 136, 36), newGame->Frame());

    BBox* box = dynamic_cast<BBox*>(background->ChildAt(1));
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ("Window Configuration", box->Label());
    EXPECT_EQ(10, box->FontSize());
    ASSERT_EQ(1, box->CountChildren());
    BButton* newWindow = dynamic_cast<BButton*>(box->ChildAt(0));
    ASSERT_NE(nullptr, newWindow);
    EXPECT_EQ(kMsgNewGameWindow, newWindow->Command());

    BTextView* score = dynamic_cast<BTextView*>(rebuilt->FindView("TvScore"));
    ASSERT_NE(nullptr, score);
    EXPECT_STREQ("Score:", score->Text());
    EXPECT_FALSE(score->IsEditable());
    EXPECT_EQ(10, score->FontSize());

    BStatusBar* shields = dynamic_cast<BStatusBar*>(rebuilt->FindView("BsbShieldStatus"));
    ASSERT_NE(nullptr, shields);
    EXPECT_STREQ("          Shield Status", shields->Label());
    EXPECT_EQ(100, shields->CurrentValue());
    EXPECT_EQ(100, shields->MaxValue());
    EXPECT_EQ(16, shields->BarHeight());
    EXPECT_EQ(65, shields->BarColor().green);

    BTextControl* field = dynamic_cast<BTextControl*>(rebuilt->FindView("TcFire"));
    ASSERT_NE(nullptr, field);
    EXPECT_STREQ("Fire", field->Label());
    EXPECT_EQ(21, field->Divider());
    // The input field comes back as the one child it was, not as a second one.
    ASSERT_EQ(1, field->CountChildren());
    // The control must point to the very view in its tree; otherwise the text shown and the text
    // read could come from two different views.
    EXPECT_EQ(field->TextView(), field->FindView("_input_"));
    quitWindow(rebuilt);
}

TEST(WindowArchiveTest, ArchiveNamingNoRegisteredView_RebuildsTheRestOfTheWindow)
{
    BMessage archive;
    archive.AddString("class", "BWindow");
    archive.AddRect("_frame", BRect(10, 10, 109, 109));
    archive.AddString("_title", "Partial");
    // The unknown view comes first, so the rebuild has to go on past it to reach the view named
    // kept.
    BMessage unknown;
    unknown.AddString("class", "NoSuchView");
    archive.AddMessage("_views", &unknown);
    BMessage known;
    BView(BRect(0, 0, 9, 9), "kept", 0, 0).Archive(&known, true);
    archive.AddMessage("_views", &known);

    // instantiate_object picks the class from the archive's "class" string. The cast gives null
    // both when nothing was built and when the result is not a window, so one check covers both.
    BArchivable* object = instantiate_object(&archive);
    BWindow* window = dynamic_cast<BWindow*>(object);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(1, window->CountChildren());
    EXPECT_NE(nullptr, window->FindView("kept"));
    quitWindow(window);
}

// A window of check boxes and a slider, worked with the keyboard and the mouse, and a view
// outside the tab order that takes every key itself.
class ControlsTest : public ::testing::Test
{
protected:
    static constexpr uint32 kFirst = 'cb1 ';
    static constexpr uint32 kDisabled = 'cb2 ';
    static constexpr uint32 kLast = 'cb3 ';
    static constexpr uint32 kSlid = 'sld ';
    static constexpr uint32 kSliding = 'sldm';

    void SetUp() override
    {
        mTitle = uniqueTitle("Controls");
        mWindow = new RecordingWindow(BRect(100, 100, 399, 299), mTitle.c_str(), mLog);
        BView* background = new BView(mWindow->Bounds(), "", B_FOLLOW_ALL, B_WILL_DRAW);
        background->SetViewColor(220, 220, 220);
        mWindow->AddChild(background);
        mFirst = new BCheckBox(BRect(10, 10, 200, 28), "first", "First", new BMessage(kFirst));
        background->AddChild(mFirst);
        mSlider = new BSlider(BRect(10, 36, 280, 76), "level", "Level", new BMessage(kSlid), 0, 10);
        mSlider->SetModificationMessage(new BMessage(kSliding));
        mSlider->SetKeyIncrementValue(2);
        background->AddChild(mSlider);
        BCheckBox* disabled =
            new BCheckBox(BRect(10, 84, 200, 102), "disabled", "Off", new BMessage(kDisabled));
        disabled->SetEnabled(false);
        background->AddChild(disabled);
        mLast = new BCheckBox(BRect(10, 110, 200, 128), "last", "Last", new BMessage(kLast));
        background->AddChild(mLast);
        mKeys = new RecordingView(BRect(10, 140, 280, 190), "keys", B_FOLLOW_NONE, mLog);
        background->AddChild(mKeys);
        mWindow->Show();
        mWindow->Activate();
        ASSERT_TRUE(eventually([&] { return mWindow->IsActive(); }));
    }

    void TearDown() override
    {
        xserver::xdotool("keyup shift");
        quitWindow(mWindow);
    }

    // The value the count-th message of that code carried.
    int32 valueSent(uint32 what, int count = 1)
    {
        BMessage sent;
        if (!mLog->waitFor(what, &sent, count))
            return -1;
        return int32Field(sent, "be:value");
    }

    bool clickAt(float x, float y)
    {
        BRect frame = mWindow->Frame();
        return xserver::xdotool("mousemove " + std::to_string(int(frame.left + x)) + " " +
                                std::to_string(int(frame.top + y)) + " click 1");
    }

    std::shared_ptr<MessageLog> mLog = std::make_shared<MessageLog>();
    std::string mTitle;
    RecordingWindow* mWindow = nullptr;
    BCheckBox* mFirst = nullptr;
    BSlider* mSlider = nullptr;
    BCheckBox* mLast = nullptr;
    RecordingView* mKeys = nullptr;
};

TEST_F(ControlsTest, Keyboard_TabMovesAlongTheControls_SpaceTicksArrowsSlide)
{
    ASSERT_TRUE(xserver::xdotool("key Tab space"));
    EXPECT_EQ(B_CONTROL_ON, valueSent(kFirst));
    EXPECT_EQ(mFirst, mWindow->CurrentFocus());

    ASSERT_TRUE(xserver::xdotool("key Tab Right Right End Left Home"));
    EXPECT_EQ(2, valueSent(kSlid, 1));
    EXPECT_EQ(4, valueSent(kSlid, 2));
    EXPECT_EQ(10, valueSent(kSlid, 3));
    EXPECT_EQ(8, valueSent(kSlid, 4));
    EXPECT_EQ(0, valueSent(kSlid, 5));

    // The disabled box is passed over; Tab wraps round, Shift+Tab goes back.
    ASSERT_TRUE(xserver::xdotool("key Tab space Tab shift+Tab space"));
    EXPECT_EQ(B_CONTROL_ON, valueSent(kLast, 1));
    EXPECT_EQ(B_CONTROL_OFF, valueSent(kLast, 2));
    EXPECT_EQ(mLast, mWindow->CurrentFocus());
    EXPECT_EQ(0, mLog->count(kDisabled));
    EXPECT_EQ(0, mLog->count(kSliding));
    EXPECT_EQ(1, mLog->count(kFirst));

    // A focus view outside the tab order keeps its Tab.
    ASSERT_TRUE(mWindow->Lock());
    mKeys->MakeFocus(true);
    mWindow->Unlock();
    ASSERT_TRUE(xserver::xdotool("key Tab"));
    BMessage typed;
    ASSERT_TRUE(mLog->waitFor(kLogKeyDown, &typed));
    EXPECT_EQ("\t", stringField(typed, "bytes"));
    EXPECT_EQ(mKeys, mWindow->CurrentFocus());
}

TEST_F(ControlsTest, Mouse_ClickTicksTheBox_ClickOnTheBarMovesTheKnobThere)
{
    // A click that comes before the window takes input is tried again.
    ASSERT_TRUE(eventually([&] {
        return clickAt(20, 19) &&
               mLog->waitFor(kFirst, nullptr, 1, std::chrono::milliseconds(1500));
    }));
    EXPECT_EQ(B_CONTROL_ON, valueSent(kFirst));
    EXPECT_EQ(mFirst, mWindow->CurrentFocus());

    // The bar's right end, below the label.
    ASSERT_TRUE(clickAt(276, 64));
    EXPECT_EQ(10, valueSent(kSlid));
    EXPECT_EQ(10, valueSent(kSliding));
    EXPECT_EQ(10, mSlider->Value());
    EXPECT_EQ(mSlider, mWindow->CurrentFocus());
    EXPECT_EQ(1, mLog->count(kFirst));
}

TEST(ControlsArchiveTest, CheckBoxAndSlider_ArchivedAndRebuilt_KeepTheirState)
{
    BCheckBox box(BRect(1, 2, 100, 20), "box", "Box", new BMessage('cbox'));
    box.SetValue(B_CONTROL_ON);
    BSlider slider(BRect(1, 30, 200, 70), "slider", "Slider", new BMessage('sldr'), -5, 50);
    slider.SetValue(35);
    slider.SetKeyIncrementValue(5);
    slider.SetModificationMessage(new BMessage('sldm'));

    BMessage boxArchive;
    BMessage sliderArchive;
    ASSERT_EQ(B_OK, box.Archive(&boxArchive, true));
    ASSERT_EQ(B_OK, slider.Archive(&sliderArchive, true));
    std::unique_ptr<BCheckBox> rebuiltBox(
        dynamic_cast<BCheckBox*>(instantiate_object(&boxArchive)));
    std::unique_ptr<BSlider> rebuiltSlider(
        dynamic_cast<BSlider*>(instantiate_object(&sliderArchive)));
    ASSERT_NE(nullptr, rebuiltBox);
    ASSERT_NE(nullptr, rebuiltSlider);

    EXPECT_STREQ("Box", rebuiltBox->Label());
    EXPECT_EQ(B_CONTROL_ON, rebuiltBox->Value());
    EXPECT_EQ('cbox', rebuiltBox->Command());
    int32 minimum = 0;
    int32 maximum = 0;
    rebuiltSlider->GetLimits(&minimum, &maximum);
    EXPECT_EQ(-5, minimum);
    EXPECT_EQ(50, maximum);
    EXPECT_EQ(35, rebuiltSlider->Value());
    EXPECT_EQ(5, rebuiltSlider->KeyIncrementValue());
    ASSERT_NE(nullptr, rebuiltSlider->ModificationMessage());
    EXPECT_EQ('sldm', rebuiltSlider->ModificationMessage()->what);
    EXPECT_EQ(BRect(1, 30, 200, 70), rebuiltSlider->Frame());
}

// A window with a File menu, as the key configuration window has.
class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mTitle = uniqueTitle("Menus");
        mWindow = new RecordingWindow(BRect(27, 157, 550, 371), mTitle.c_str(), mLog);
        mBar = new BMenuBar(BRect(0, 2, 511, 18), "MB");
        mFile = new BMenu("File");
        mFile->AddItem(new BMenuItem("Open...", new BMessage(kMsgOpenKeyConfig), 'O'));
        mFile->AddItem(new BMenuItem("Save", new BMessage(kMsgSaveKeyConfig), 'S'));
        mFile->AddItem(new BMenuItem("Close", new BMessage(B_QUIT_REQUESTED), 'W'));
        mBar->AddItem(mFile);
        mWindow->AddChild(mBar);
        mWindow->Show();
        mWindow->Activate();
        ASSERT_TRUE(eventually([&] { return mWindow->IsActive(); }));
    }

    void TearDown() override { quitWindow(mWindow); }

    // Clicks at a point relative to the menu bar's top-left corner.
    bool clickOnBar(int x, int y)
    {
        // The bar's top is at 2 in the window, hence the extra 2 below. The point (22, 8) of the
        // bar is (49, 167) on the screen.
        BRect frame = mWindow->Frame();
        return xserver::xdotool("mousemove " + std::to_string(int(frame.left) + x) + " " +
                                std::to_string(int(frame.top) + 2 + y) + " click 1");
    }

    std::shared_ptr<MessageLog> mLog = std::make_shared<MessageLog>();
    std::string mTitle;
    RecordingWindow* mWindow = nullptr;
    BMenuBar* mBar = nullptr;
    BMenu* mFile = nullptr;
};

TEST_F(MenuTest, CtrlShortcut_Typed_PostsTheItemsMessage)
{
    ASSERT_TRUE(xserver::xdotool("key ctrl+s"));

    BMessage chosen;
    ASSERT_TRUE(mLog->waitFor(kMsgSaveKeyConfig, &chosen));
    // Items are numbered from zero, so Save, the second, is 1.
    EXPECT_EQ(1, int32Field(chosen, "index"));
    EXPECT_EQ(0, mLog->count(kMsgOpenKeyConfig));
    ASSERT_TRUE(mWindow->Lock());
    // The fixture never names a key menu bar; adding the bar to the window is enough to make it
    // one.
    EXPECT_EQ(mBar, mWindow->KeyMenuBar());
    EXPECT_EQ(mFile->ItemAt(2), mBar->FindItem(B_QUIT_REQUESTED));
    mWindow->Unlock();
}

TEST_F(MenuTest, ItemClicked_InOpenedMenu_PostsItsMessageOnce)
{
    BRect frame;
    ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(mTitle, &frame); }));
    // "File" in the bar, then its second item, one line below the first. A click that
    // comes before the window takes input leaves the menu shut, so the pair is tried again.
    ASSERT_TRUE(eventually([&] {
        if (!clickOnBar(22, 8))
            return false;
        // The menu needs time to open; without the pause the second click could land before there
        // is an item under it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return clickOnBar(20, 39) &&
               mLog->waitFor(kMsgSaveKeyConfig, nullptr, 1, std::chrono::milliseconds(1500));
    }));

    // A pair is tried again only when no message came in time, so a retry does not by itself raise
    // this count above one.
    EXPECT_EQ(1, mLog->count(kMsgSaveKeyConfig));
    EXPECT_EQ(0, mLog->count(kMsgOpenKeyConfig));
}

} // namespace
