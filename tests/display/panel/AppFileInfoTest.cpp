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

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/xattr.h>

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
        target.close();
        ASSERT_TRUE(target.good());
        if (setxattr(mCopy.c_str(), "user.probe", "x", 1, 0) != 0 && errno == ENOTSUP)
            GTEST_SKIP() << "the scratch folder's file system keeps no extended attributes";
        removexattr(mCopy.c_str(), "user.probe");
    }

    std::string rawAttribute(const char* name)
    {
        char value[512];
        ssize_t length = getxattr(mCopy.c_str(), name, value, sizeof(value));
        return length < 0 ? std::string() : std::string(value, static_cast<size_t>(length));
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
    EXPECT_EQ(expected, rawAttribute("user.BEOS:APP_SIG"));
    EXPECT_EQ(std::string("FPPA") + std::string(4, '\0'), rawAttribute("user.BEOS:APP_FLAGS"));

    BAppFileInfo info(&executable);
    char read[B_MIME_TYPE_LENGTH];
    ASSERT_EQ(B_OK, info.GetSignature(read));
    EXPECT_STREQ("application/x-vnd.QuElLoRbS", read);
    uint32 flags = 99;
    ASSERT_EQ(B_OK, info.GetAppFlags(&flags));
    EXPECT_EQ(0u, flags);
}

TEST_F(AppFileInfoTest, StoredSignatureWithoutItsNull_Read_IsRefusedAndTheBufferKept)
{
    std::string unterminated = std::string("SMIM") + "application/x-vnd.QuElLoRbS";
    ASSERT_EQ(0, setxattr(mCopy.c_str(), "user.BEOS:APP_SIG", unterminated.data(),
                          unterminated.size(), 0));
    std::string tooLong = std::string("SMIM") + std::string(400, 'a') + '\0';
    ASSERT_EQ(0, setxattr(mCopy.c_str(), "user.BEOS:APP_FLAGS", "FPPA\1", 5, 0));

    BFile executable(mCopy.c_str(), B_READ_ONLY);
    BAppFileInfo info(&executable);
    char read[B_MIME_TYPE_LENGTH] = "unchanged";
    EXPECT_EQ(B_BAD_DATA, info.GetSignature(read));
    EXPECT_STREQ("unchanged", read);
    uint32 flags = 99;
    EXPECT_EQ(B_BAD_DATA, info.GetAppFlags(&flags));
    EXPECT_EQ(99u, flags);

    ASSERT_EQ(0, setxattr(mCopy.c_str(), "user.BEOS:APP_SIG", tooLong.data(), tooLong.size(), 0));
    EXPECT_EQ(B_BAD_DATA, info.GetSignature(read));
    EXPECT_STREQ("unchanged", read);
}

TEST_F(AppFileInfoTest, BadSignatureOrFile_Set_IsRefusedWithoutWriting)
{
    BFile executable(mCopy.c_str(), B_READ_ONLY);
    BAppFileInfo info(&executable);
    for (const char* bad : {"", "noslash", "/subtype", "type/", static_cast<const char*>(nullptr)})
        EXPECT_EQ(B_BAD_VALUE, info.SetSignature(bad)) << (bad ? bad : "null");
    EXPECT_EQ(B_BAD_VALUE, info.SetSignature(std::string(300, 'a').append("/b").c_str()));
    EXPECT_EQ("", rawAttribute("user.BEOS:APP_SIG"));

    BFile unopened;
    BAppFileInfo nothing(&unopened);
    EXPECT_EQ(B_BAD_VALUE, nothing.InitCheck());
    EXPECT_EQ(B_NO_INIT, nothing.SetSignature("application/x-vnd.QuElLoRbS"));
    // Recording on a file that is not open stays silent.
    recordAppFileInfo(unopened);
}

TEST(StoredWindowsTest, StartUp_MakesTheShownPanelAndTheHiddenKeyWindow)
{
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
    ASSERT_TRUE(eventually([&] { return readWindowIcon(" Control Panel    ", &icon); }));
    EXPECT_EQ(32, icon.width);
    EXPECT_EQ(32, icon.height);
    EXPECT_EQ(0u, icon.corner >> 24);
    EXPECT_EQ(0xffu, icon.centre >> 24);
    quitWindow(keyWindow);
    quitWindow(panel);
}

} // namespace
