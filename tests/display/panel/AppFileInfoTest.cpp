/*
 * Checks that recordAppFileInfo stores the signature and flags on an executable as extended
 * attributes, and that makeStoredWindows yields one visible and one hidden window. The fixture
 * copies the running test program into a scratch folder, so the attributes never land on the
 * program itself. What was recorded is read back twice, as raw bytes and through BAppFileInfo.
 */
#include "FileAttributes.h"
#include "PanelTestSupport.h"
#include "ScratchDirectory.h"
#include "WindowIconProbe.h"

#include "controls/keyConfigWindow.h"
#include "display/storedWindows.h"
#include "display/zuffControlWindow.h"
#include "platform/storage/AppFileInfo.h"
#include "platform/storage/File.h"
#include "platform/storage/StorageDefs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class AppFileInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mCopy = mScratch.file("quellorbs");
        std::ifstream source("/proc/self/exe", std::ios::binary);
        std::ofstream target(mCopy, std::ios::binary);
        target << source.rdbuf();
        // Closing flushes the stream, so a write that fails late still shows in good().
        target.close();
        ASSERT_TRUE(target.good());
        if (!keepsUserAttributes(mCopy))
            GTEST_SKIP() << "the scratch folder's file system keeps no extended attributes";
    }

    ScratchDirectory mScratch;
    std::string mCopy;
};

TEST_F(AppFileInfoTest, ExecutableCopy_Recorded_CarriesTheSignatureAndFlagsAsAttributes)
{
    BFile executable(mCopy.c_str(), B_READ_ONLY);
    ASSERT_EQ(B_OK, executable.InitCheck());
    recordAppFileInfo(executable);

    // Type codes are stored little-endian, as in flattened messages.
    std::string expected = std::string("SMIM") + "application/x-vnd.QuElLoRbS" + '\0';
    // The terminating zero is part of the stored value, so it is appended explicitly.
    EXPECT_EQ(expected, rawAttribute(mCopy, "user.BEOS:APP_SIG"));
    EXPECT_EQ(std::string("FPPA") + std::string(4, '\0'),
              rawAttribute(mCopy, "user.BEOS:APP_FLAGS"));

    BAppFileInfo info(&executable);
    char read[B_MIME_TYPE_LENGTH];
    ASSERT_EQ(B_OK, info.GetSignature(read));
    EXPECT_STREQ("application/x-vnd.QuElLoRbS", read);
    // Starts at 99 so that the 0 expected below can only have been written by GetAppFlags.
    uint32 flags = 99;
    ASSERT_EQ(B_OK, info.GetAppFlags(&flags));
    EXPECT_EQ(0u, flags);
}

TEST(StoredWindowsTest, FileNotOpen_Recorded_IsLeftAloneWithoutFailing)
{
    BFile unopened;
    recordAppFileInfo(unopened);
    EXPECT_EQ(B_NO_INIT, unopened.InitCheck());
}

TEST(StoredWindowsTest, StartUp_MakesTheShownPanelAndTheHiddenKeyWindow)
{
    // A BApplication must exist before windows are made; this one also outlives both quitWindow
    // calls.
    ApplicationThread application;
    zuffControlWindow* panel = nullptr;
    keyConfigWindow* keyWindow = nullptr;
    ASSERT_TRUE(makeStoredWindows(panel, keyWindow));
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, keyWindow);
    EXPECT_FALSE(panel->IsHidden());
    EXPECT_TRUE(keyWindow->IsHidden());
    // The panel shows the program's orb icon: clear in the corner, opaque in the middle.
    windowIcon icon;
    // Retried until it succeeds, as the icon need not be readable the moment the window exists.
    ASSERT_TRUE(eventually([&] { return readWindowIcon(" Control Panel    ", &icon); }));
    EXPECT_EQ(32, icon.width);
    EXPECT_EQ(32, icon.height);
    // The top byte of a pixel is its alpha: 0 is clear, 0xff opaque.
    EXPECT_EQ(0u, icon.corner >> 24);
    EXPECT_EQ(0xffu, icon.centre >> 24);
    quitWindow(keyWindow);
    quitWindow(panel);
}

} // namespace
