#include "PanelTestSupport.h"

#include "controls/keyConfigWindow.h"
#include "display/Rehydrate.h"
#include "display/zuffControlWindow.h"
#include "platform/app/AppDefs.h"
#include "platform/interface/Box.h"
#include "platform/interface/Button.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuBar.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/TextControl.h"
#include "platform/interface/TextView.h"
#include "platform/storage/File.h"
#include "protocol/MessageCodes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// A test name made of the letters and digits of text.
std::string caseName(const char* text)
{
    std::string name;
    for (const char* c = text; *c != '\0'; c++) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold. Dropping the other characters suits gtest, which refuses spaces and
        // punctuation in parameter names.
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    }
    return name;
}

BFile& executable()
{
    // Opened on the first call and then shared by the tests. On Linux this path leads to the
    // program that is running, wherever it was started from.
    static BFile sExecutable("/proc/self/exe", B_READ_ONLY);
    return sExecutable;
}

std::string colorText(rgb_color color)
{
    // Alpha is left out, so only the three visible channels are compared, and a mismatch prints as
    // readable text such as 220,220,220.
    return std::to_string(color.red) + "," + std::to_string(color.green) + "," +
           std::to_string(color.blue);
}

class ControlPanelLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Rehydrate(executable(), "zuffControlWindow", mPanel));
        ASSERT_NE(nullptr, mPanel);
        // The background has no name to look it up by, so it is taken by position; exactly one
        // child makes that unambiguous.
        ASSERT_EQ(1, mPanel->CountChildren());
        mBackground = mPanel->ChildAt(0);
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion in SetUp has failed, and then there may be no
        // window to quit.
        if (mPanel != nullptr)
            quitWindow(mPanel);
    }

    zuffControlWindow* mPanel = nullptr;
    BView* mBackground = nullptr;
};

TEST_F(ControlPanelLayoutTest, StoredPanel_Rehydrated_HasTheWindowsPlaceTitleAndFlags)
{
    EXPECT_STREQ(" Control Panel    ", mPanel->Title());
    EXPECT_STREQ(" Control Panel    ", mPanel->Name());
    EXPECT_EQ(BRect(14, 149, 150, 517), mPanel->Frame());
    EXPECT_EQ(B_TITLED_WINDOW_LOOK, mPanel->Look());
    EXPECT_EQ(B_NORMAL_WINDOW_FEEL, mPanel->Feel());
    EXPECT_EQ(0xdcu, mPanel->Flags());
    float minWidth, maxWidth, minHeight, maxHeight;
    mPanel->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
    EXPECT_EQ(0, minWidth);
    EXPECT_EQ(1900, maxWidth);
    EXPECT_EQ(0, minHeight);
    EXPECT_EQ(2000, maxHeight);
    EXPECT_EQ(15, mPanel->Priority());
    EXPECT_EQ(100, mPanel->QueueCapacity());
    EXPECT_TRUE(mPanel->IsHidden());
}

TEST_F(ControlPanelLayoutTest, Background_Rehydrated_IsUnnamedGreyAndFollowsAllSides)
{
    EXPECT_STREQ("", mBackground->Name());
    EXPECT_EQ(BRect(-8, -4, 139, 382), mBackground->Frame());
    EXPECT_EQ(B_FOLLOW_ALL_SIDES, mBackground->ResizingMode());
    EXPECT_EQ("220,220,220", colorText(mBackground->ViewColor()));
}

struct buttonCase
{
    const char* label;
    bool inBox;
    // In the coordinates of the parent, not of the window: New Window at 6,16 inside the box at
    // 17,43 lies at 23,59 on the background.
    BRect frame;
    uint32 what;
    float fontSize;
};

// The layout fixture is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ControlPanelButtonTest : public ControlPanelLayoutTest,
                               public ::testing::WithParamInterface<buttonCase>
{
};

TEST_P(ControlPanelButtonTest, Button_Rehydrated_SitsWhereTheLayoutPutsItWithItsMessage)
{
    const buttonCase& expected = GetParam();
    // The lookup accepts any kind of control, so the cast also checks that the one with this label
    // is a button.
    BButton* button = dynamic_cast<BButton*>(findControlByLabel(mBackground, expected.label));
    ASSERT_NE(nullptr, button) << expected.label;
    BBox* box = findBoxByLabel(mBackground, "Window Configuration");
    ASSERT_NE(nullptr, box);
    // The label search goes through the whole tree, so finding the button does not yet show which
    // view holds it.
    EXPECT_EQ(expected.inBox ? static_cast<BView*>(box) : mBackground, button->Parent());
    EXPECT_EQ(expected.frame, button->Frame());
    EXPECT_EQ(B_FOLLOW_LEFT | B_FOLLOW_TOP, button->ResizingMode());
    ASSERT_NE(nullptr, button->Message());
    EXPECT_EQ(expected.what, button->Command());
    // The message carries its command alone, with no fields added to it.
    EXPECT_TRUE(button->Message()->IsEmpty());
    EXPECT_EQ(expected.fontSize, button->FontSize());
    EXPECT_STREQ("", button->Name());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControlPanelButtonTest,
    ::testing::Values(
        buttonCase{"New Game", false, BRect(16, 12, 136, 36), kMsgNewGame, 12},
        buttonCase{"New Window", true, BRect(6, 16, 113, 40), kMsgNewGameWindow, 10},
        buttonCase{"Save Current", true, BRect(6, 43, 113, 67), kMsgSaveWindowConfig, 10},
        buttonCase{"Load Config...", true, BRect(6, 71, 113, 95), kMsgLoadWindowConfig, 12},
        buttonCase{"About...", false, BRect(16, 155, 136, 179), kMsgAbout, 12},
        buttonCase{"Key Config...", false, BRect(16, 182, 136, 206), kMsgShowKeyConfig, 12},
        buttonCase{"Quit", false, BRect(16, 209, 136, 233), B_QUIT_REQUESTED, 12},
        buttonCase{"High Scores...", false, BRect(16, 291, 136, 315), kMsgShowHighScores, 12},
        buttonCase{"Options...", false, BRect(16, 318, 136, 342), kMsgShowOptions, 12},
        buttonCase{"Play Together...", false, BRect(16, 345, 136, 369), kMsgShowTogether, 12}));

TEST_F(ControlPanelLayoutTest, BoxScoreAndShieldBar_Rehydrated_HaveTheirPlacesAndStartingState)
{
    BBox* box = findBoxByLabel(mBackground, "Window Configuration");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(mBackground, box->Parent());
    EXPECT_EQ(BRect(17, 43, 137, 148), box->Frame());
    EXPECT_EQ(10, box->FontSize());
    EXPECT_EQ(3, box->CountChildren());

    BTextView* score = dynamic_cast<BTextView*>(mPanel->FindView("TvScore"));
    ASSERT_NE(nullptr, score);
    EXPECT_EQ(mBackground, score->Parent());
    EXPECT_EQ(BRect(19, 240, 130, 254), score->Frame());
    EXPECT_STREQ("Score:", score->Text());
    EXPECT_FALSE(score->IsEditable());
    EXPECT_TRUE(score->IsSelectable());
    EXPECT_EQ(10, score->FontSize());

    BStatusBar* bar = dynamic_cast<BStatusBar*>(mPanel->FindView("BsbShieldStatus"));
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(mBackground, bar->Parent());
    EXPECT_EQ(BRect(18, 255, 138, 287), bar->Frame());
    EXPECT_STREQ("          Shield Status", bar->Label());
    EXPECT_EQ("27,65,255", colorText(bar->BarColor()));
    EXPECT_EQ(16, bar->BarHeight());
    EXPECT_EQ(100, bar->CurrentValue());
    EXPECT_EQ(100, bar->MaxValue());
    EXPECT_EQ(10, mBackground->CountChildren());
}

class KeyConfigLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Rehydrate(executable(), "keyConfigWindow", mWindow));
        ASSERT_NE(nullptr, mWindow);
        // This background has a name, so it is found by that instead of by its position among the
        // window's children.
        mBackground = mWindow->FindView("VBackground");
        ASSERT_NE(nullptr, mBackground);
    }
    void TearDown() override
    {
        if (mWindow != nullptr)
            quitWindow(mWindow);
    }

    keyConfigWindow* mWindow = nullptr;
    BView* mBackground = nullptr;
};

TEST_F(KeyConfigLayoutTest, StoredWindow_Rehydrated_HasItsPlaceTitleBackgroundAndHelpText)
{
    EXPECT_STREQ("Quellorbs! Key Config", mWindow->Title());
    EXPECT_EQ(BRect(27, 157, 550, 371), mWindow->Frame());
    EXPECT_EQ(0x4cu, mWindow->Flags());
    float minWidth, maxWidth, minHeight, maxHeight;
    mWindow->GetSizeLimits(&minWidth, &maxWidth, &minHeight, &maxHeight);
    EXPECT_EQ(32, minWidth);
    EXPECT_EQ(10000, maxWidth);
    EXPECT_EQ(32, minHeight);
    EXPECT_EQ(10000, maxHeight);
    EXPECT_TRUE(mWindow->IsHidden());

    EXPECT_EQ(BRect(-1, -1, 528, 224), mBackground->Frame());
    // Unlike the control panel's background, this view keeps its size when the window is resized.
    EXPECT_EQ(B_FOLLOW_LEFT | B_FOLLOW_TOP, mBackground->ResizingMode());
    EXPECT_EQ("220,220,220", colorText(mBackground->ViewColor()));

    BTextView* help = dynamic_cast<BTextView*>(mWindow->FindView("TvTest"));
    ASSERT_NE(nullptr, help);
    EXPECT_EQ(mBackground, help->Parent());
    EXPECT_EQ(BRect(11, 124, 142, 169), help->Frame());
    EXPECT_FALSE(help->IsEditable());
    EXPECT_EQ(10, help->FontSize());
    // Line breaks, the spaces before them and the closing tab all count in this comparison.
    EXPECT_STREQ("Additional keys: \n'+' to add another window, \n'=' toggles global view.\t",
                 help->Text());
}

TEST_F(KeyConfigLayoutTest, Boxes_Rehydrated_HaveTheirFramesAndLabelType)
{
    struct boxCase
    {
        const char* label;
        BRect frame;
    };
    // The checks in the loop share their source lines, so each one prints the label to tell which
    // box failed. A missing box ends the test before the later ones are looked at.
    for (const boxCase& expected : {boxCase{"Movement", BRect(9, 24, 261, 115)},
                                    boxCase{"Shooting", BRect(164, 119, 261, 166)},
                                    boxCase{"Pivoting", BRect(267, 24, 515, 115)},
                                    boxCase{"Window Point of View", BRect(267, 119, 515, 205)}}) {
        BBox* box = findBoxByLabel(mBackground, expected.label);
        ASSERT_NE(nullptr, box) << expected.label;
        EXPECT_EQ(mBackground, box->Parent()) << expected.label;
        EXPECT_EQ(expected.frame, box->Frame()) << expected.label;
        EXPECT_EQ(12, box->FontSize()) << expected.label;
    }
}

struct fieldCase
{
    const char* name;
    const char* box; // null: the background view
    const char* label;
    BRect frame;
    // The distance from the field's left edge to where its input begins. With 16 in a field 56
    // wide, as for TcMoveUp, the label gets 16 and the input the rest.
    float divider;
};

class KeyConfigFieldTest : public KeyConfigLayoutTest,
                           public ::testing::WithParamInterface<fieldCase>
{
};

TEST_P(KeyConfigFieldTest, CommandField_Rehydrated_SitsInItsParentWithLabelDividerAndInput)
{
    const fieldCase& expected = GetParam();
    // Fields are looked up by name because their labels repeat: Up occurs in Movement, Pivoting
    // and Window Point of View.
    BTextControl* field = dynamic_cast<BTextControl*>(mWindow->FindView(expected.name));
    ASSERT_NE(nullptr, field) << expected.name;
    BView* parent =
        expected.box != nullptr ? findBoxByLabel(mBackground, expected.box) : mBackground;
    EXPECT_EQ(parent, field->Parent());
    EXPECT_EQ(expected.frame, field->Frame());
    EXPECT_STREQ(expected.label, field->Label());
    EXPECT_EQ(expected.divider, field->Divider());
    EXPECT_EQ(10, field->FontSize());
    // The text control's inner text view has this name. It is the view that takes the typing, so
    // the key filter is expected on it and not on the field around it.
    BView* input = field->FindView("_input_");
    ASSERT_NE(nullptr, input);
    EXPECT_EQ(field->TextView(), input);
    // Has to stop the test on failure, since the next lines index the first filter.
    ASSERT_EQ(1u, input->FilterList().size());
    EXPECT_EQ(B_KEY_DOWN, input->FilterList()[0]->Command());
    EXPECT_EQ(&SkipMessage, input->FilterList()[0]->FilterFunction());
}

// TcFrameRate is the one row without a box. Labels are compared exactly, so Clockwise under
// Pivoting and ClockWise under Window Point of View are both meant as written. The last argument
// names each case after its field, and these names must stay distinct because gtest rejects
// duplicates.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyConfigFieldTest,
    ::testing::Values(
        fieldCase{"TcMoveUp", "Movement", "Up", BRect(51, 16, 107, 36), 16},
        fieldCase{"TcMoveForward", "Movement", "Forward", BRect(147, 16, 238, 36), 43},
        fieldCase{"TcMoveLeft", "Movement", "Left", BRect(9, 39, 72, 58), 23},
        fieldCase{"TcMoveRight", "Movement", "Right", BRect(83, 39, 149, 57), 26},
        fieldCase{"TcMoveDown", "Movement", "Down", BRect(38, 63, 108, 83), 29},
        fieldCase{"TcMoveBack", "Movement", "Back", BRect(164, 63, 238, 83), 26},
        fieldCase{"TcFire", "Shooting", "Fire", BRect(14, 17, 84, 38), 21},
        fieldCase{"TcRotateUp", "Pivoting", "Up", BRect(45, 15, 104, 33), 16},
        fieldCase{"TcRotateCounterClockwise", "Pivoting", "CounterClockwise",
                  BRect(110, 15, 239, 35), 87},
        fieldCase{"TcRotateLeft", "Pivoting", "Left", BRect(5, 39, 69, 58), 23},
        fieldCase{"TcRotateRight", "Pivoting", "Right", BRect(78, 39, 145, 58), 26},
        fieldCase{"TcRotateDown", "Pivoting", "Down", BRect(31, 63, 104, 82), 29},
        fieldCase{"TcRotateClockwise", "Pivoting", "Clockwise", BRect(147, 63, 239, 82), 50},
        fieldCase{"TcWindowUp", "Window Point of View", "Up", BRect(43, 14, 104, 33), 16},
        fieldCase{"TcWindowCounterClockWise", "Window Point of View", "CounterClockWise",
                  BRect(108, 14, 239, 33), 89},
        fieldCase{"TcWindowLeft", "Window Point of View", "Left", BRect(7, 36, 71, 55), 23},
        fieldCase{"TcWindowRight", "Window Point of View", "Right", BRect(80, 36, 147, 55), 26},
        fieldCase{"TcWindowDown", "Window Point of View", "Down", BRect(30, 61, 104, 80), 29},
        fieldCase{"TcWindowClockWise", "Window Point of View", "ClockWise", BRect(144, 59, 240, 79),
                  52},
        fieldCase{"TcFrameRate", nullptr, "Show/Hide FrameRate", BRect(91, 181, 249, 200), 108}),
    [](const ::testing::TestParamInfo<fieldCase>& info) { return caseName(info.param.name); });

TEST_F(KeyConfigLayoutTest, MenuBar_Built_HoldsTheFileMenuWithItsShortcuts)
{
    BMenuBar* bar = dynamic_cast<BMenuBar*>(mWindow->FindView("MB"));
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(mBackground, bar->Parent());
    EXPECT_EQ(BRect(0, 2, 511, 18), bar->Frame());
    EXPECT_EQ(B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, bar->ResizingMode());
    EXPECT_EQ(B_ITEMS_IN_ROW, bar->Layout());
    // Makes sure there is a first item before its submenu and label are read.
    ASSERT_EQ(1, bar->CountItems());
    BMenu* file = bar->ItemAt(0)->Submenu();
    ASSERT_NE(nullptr, file);
    EXPECT_STREQ("File", bar->ItemAt(0)->Label());
    struct itemCase
    {
        const char* label;
        uint32 what;
        char shortcut;
    };
    const itemCase items[] = {{"Open...", kMsgOpenKeyConfig, 'O'},
                              {"Save", kMsgSaveKeyConfig, 'S'},
                              {"Save As...", kMsgSaveKeyConfigAs, 'A'},
                              {"Close", B_QUIT_REQUESTED, 'W'}};
    // Keeps the loop within both the menu and the table, which has four rows in menu order.
    ASSERT_EQ(4, file->CountItems());
    for (int32 i = 0; i < 4; i++) {
        BMenuItem* item = file->ItemAt(i);
        EXPECT_STREQ(items[i].label, item->Label());
        EXPECT_EQ(items[i].what, item->Command());
        EXPECT_EQ(items[i].shortcut, item->Shortcut());
    }
}

TEST_F(KeyConfigLayoutTest, Fields_AtStart_ShowTheDefaultKeys)
{
    BTextControl* rotateLeft = dynamic_cast<BTextControl*>(mWindow->FindView("TcRotateLeft"));
    BTextControl* moveBack = dynamic_cast<BTextControl*>(mWindow->FindView("TcMoveBack"));
    ASSERT_NE(nullptr, rotateLeft);
    ASSERT_NE(nullptr, moveBack);
    EXPECT_STREQ("Num4", rotateLeft->Text());
    EXPECT_STREQ("LShift", moveBack->Text());
    // Filling the fields with the default keys must not count as a change by the user.
    EXPECT_FALSE(mWindow->isModified());
}

TEST(RehydrateTest, UnknownName_Rehydrated_AnswersFalseAndLeavesOutAlone)
{
    // An address that is never dereferenced. Being other than null, it shows that a refused call
    // leaves the pointer alone and does not merely clear it.
    zuffControlWindow* sentinel = reinterpret_cast<zuffControlWindow*>(0x1234);
    zuffControlWindow* out = sentinel;
    EXPECT_FALSE(Rehydrate(executable(), "noSuchWindow", out));
    EXPECT_EQ(sentinel, out);
}

TEST(RehydrateTest, FileWithoutResources_Rehydrated_AnswersFalseAndLeavesOutAlone)
{
    keyConfigWindow* out = nullptr;
    // Opens successfully but reads as empty, whereas the second file is never opened at all; both
    // have to be refused.
    BFile other("/dev/null", B_READ_ONLY);
    EXPECT_FALSE(Rehydrate(other, "keyConfigWindow", out));
    BFile unopened;
    EXPECT_FALSE(Rehydrate(unopened, "keyConfigWindow", out));
    EXPECT_EQ(nullptr, out);
}

TEST(RehydrateTest, ResourceThatIsNoMessage_Rehydrated_AnswersFalseAndLeavesOutAlone)
{
    // Thirteen bytes of plain text without a terminating zero. Both arrays are static so that they
    // outlive the test, which never withdraws the registration.
    static const uint8 kGarbage[] = {'n', 'o', 't', ' ', 'a', ' ', 'm',
                                     'e', 's', 's', 'a', 'g', 'e'};
    static const linked_resource kBroken[] = {
        {'ARCV', 77, "brokenWindow", kGarbage, sizeof(kGarbage)}};
    register_linked_resources(kBroken, 1);
    zuffControlWindow* out = nullptr;
    // Uses the same file as the successful lookups, so the refusal comes from this entry and not
    // from the file.
    EXPECT_FALSE(Rehydrate(executable(), "brokenWindow", out));
    EXPECT_EQ(nullptr, out);
}

} // namespace
