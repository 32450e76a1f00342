/*
 * Checks that BAppFileInfo refuses malformed signatures and flags, both those already stored and
 * those it is asked to store. The fixture makes a program file for each test and skips where the
 * file system keeps no extended attributes. Bad stored values are planted with setxattr, past the
 * class, and refused writes are checked on the raw attribute.
 */
#include "FileAttributes.h"
#include "ScratchDirectory.h"

#include "platform/storage/AppFileInfo.h"
#include "platform/storage/File.h"
#include "platform/storage/StorageDefs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/xattr.h>

namespace {

// A program file of the test's own, on a file system that keeps attributes.
class AppFileInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::ofstream(mProgram) << "a program";
        if (!keepsUserAttributes(mProgram))
            GTEST_SKIP() << "the scratch folder's file system keeps no extended attributes";
    }

    // Must stay declared before mProgram, whose initialiser uses it.
    ScratchDirectory mScratch;
    std::string mProgram = mScratch.file("quellorbs");
};

TEST_F(AppFileInfoTest, StoredSignatureWithoutItsNull_Read_IsRefusedAndTheBufferKept)
{
    std::string unterminated = std::string("SMIM") + "application/x-vnd.QuElLoRbS";
    ASSERT_EQ(0, setxattr(mProgram.c_str(), "user.BEOS:APP_SIG", unterminated.data(),
                          unterminated.size(), 0));
    // This one does end in its null, so its length alone is what gets it refused.
    std::string tooLong = std::string("SMIM") + std::string(400, 'a') + '\0';
    // Five bytes: the four of "FPPA" and a single one after them, too few for a uint32 of flags.
    ASSERT_EQ(0, setxattr(mProgram.c_str(), "user.BEOS:APP_FLAGS", "FPPA\1", 5, 0));

    BFile program(mProgram.c_str(), B_READ_ONLY);
    BAppFileInfo info(&program);
    char read[B_MIME_TYPE_LENGTH] = "unchanged";
    EXPECT_EQ(B_BAD_DATA, info.GetSignature(read));
    EXPECT_STREQ("unchanged", read);
    uint32 flags = 99;
    EXPECT_EQ(B_BAD_DATA, info.GetAppFlags(&flags));
    EXPECT_EQ(99u, flags);

    ASSERT_EQ(0,
              setxattr(mProgram.c_str(), "user.BEOS:APP_SIG", tooLong.data(), tooLong.size(), 0));
    EXPECT_EQ(B_BAD_DATA, info.GetSignature(read));
    EXPECT_STREQ("unchanged", read);
}

TEST_F(AppFileInfoTest, BadSignatureOrFile_Set_IsRefusedWithoutWriting)
{
    BFile program(mProgram.c_str(), B_READ_ONLY);
    BAppFileInfo info(&program);
    // The cast gives the null the same type as the literals; a bare nullptr would keep the list's
    // type from being deduced.
    for (const char* bad : {"", "noslash", "/subtype", "type/", static_cast<const char*>(nullptr)})
        EXPECT_EQ(B_BAD_VALUE, info.SetSignature(bad)) << (bad ? bad : "null");
    EXPECT_EQ(B_BAD_VALUE, info.SetSignature(std::string(300, 'a').append("/b").c_str()));
    EXPECT_EQ("", rawAttribute(mProgram, "user.BEOS:APP_SIG"));

    // Two codes are expected: InitCheck tells what was wrong with the file, and later calls answer
    // B_NO_INIT.
    BFile unopened;
    BAppFileInfo nothing(&unopened);
    EXPECT_EQ(B_BAD_VALUE, nothing.InitCheck());
    EXPECT_EQ(B_NO_INIT, nothing.SetSignature("application/x-vnd.QuElLoRbS"));
}

} // namespace
