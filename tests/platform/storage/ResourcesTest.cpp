/*
 * Checks that BResources refuses a file other than the running program, and that lookups then find
 * nothing.
 */
#include "ScratchDirectory.h"

#include "platform/storage/File.h"
#include "platform/storage/Resources.h"

#include <gtest/gtest.h>

TEST(ResourcesFileTest, FileOtherThanTheProgram_Opened_HasNoResources)
{
    ScratchDirectory scratch;
    BFile other(scratch.file("other").c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(B_OK, other.InitCheck());
    BResources resources;
    EXPECT_EQ(B_ERROR, resources.SetTo(&other));
    EXPECT_EQ(nullptr, resources.LoadResource('ARCV', "zuffControlWindow", nullptr));
    EXPECT_EQ(0, resources.CountResources());

    // A file that was never opened is a bad argument, unlike an open one that merely has no
    // resources.
    BFile unopened;
    EXPECT_EQ(B_BAD_VALUE, resources.SetTo(&unopened));
    EXPECT_EQ(B_BAD_VALUE, resources.SetTo(nullptr));
    EXPECT_FALSE(resources.HasResource('ARCV', "zuffControlWindow"));
}
