#include "PanelTestSupport.h"
#include "XServer.h"

#include "controls/keyConfigWindow.h"
#include "controls/keyMapper.h"
#include "display/Rehydrate.h"
#include "platform/interface/TextControl.h"
#include "platform/storage/File.h"
#include "protocol/MessageCodes.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
