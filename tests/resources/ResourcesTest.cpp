/*
 * Reads the resources linked into the running test program and compares them with the names, sizes
 * and contents the application relies on. The fixture opens /proc/self/exe and hands it to
 * BResources, so the test binary itself has to be linked with those resources. Lookups by name and
 * by id are compared first, then the signature, icons and window archives are examined as data.
 * The palette test at the end needs no resources and checks that colour and index convert both
 * ways.
 */
#include "platform/storage/Resources.h"
#include "platform/app/Message.h"
#include "platform/storage/File.h"
#include "resources/IconPalette.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

// A test name made of the letters and digits of text.
std::string caseName(const char* text)
{
    // "BEOS:L:STD_ICON" becomes "BEOSLSTDICON"; underscores go as well as colons.
    std::string name;
    for (const char* c = text; *c != '\0'; c++) {
        // isalnum is undefined for negative values, which a plain char may have.
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    }
    return name;
}

class ResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so tests can count on an open
        // file and loaded resources.
        ASSERT_EQ(B_OK, mExecutable.SetTo("/proc/self/exe", B_READ_ONLY));
        ASSERT_EQ(B_OK, mResources.SetTo(&mExecutable));
    }

    BFile mExecutable;
    BResources mResources;
};

struct resourceCase
{
    type_code type;
    int32 id;
    const char* name;
};

// ResourcesTest already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class LinkedResourceTest : public ResourcesTest, public ::testing::WithParamInterface<resourceCase>
{
};

TEST_P(LinkedResourceTest, ProgramResource_LookedUpByNameAndById_FindsTheSameBytes)
{
    const resourceCase& expected = GetParam();
    size_t byName = 0, byId = 0;
    // The type of the second argument selects the lookup: text searches by name, an int32 by id.
    const void* named = mResources.LoadResource(expected.type, expected.name, &byName);
    const void* numbered = mResources.LoadResource(expected.type, expected.id, &byId);
    ASSERT_NE(nullptr, named);
    // Equal addresses, not just equal contents: both lookups must lead to the same stored block.
    EXPECT_EQ(named, numbered);
    EXPECT_EQ(byName, byId);
    // No row has id -1, so an output left unwritten would fail the last check.
    int32 id = -1;
    EXPECT_TRUE(mResources.GetResourceInfo(expected.type, expected.name, &id, nullptr));
    EXPECT_EQ(expected.id, id);
}

// Ids are unique only within a type: 101 names both icons and 1 occurs under four types. 0 is an
// ordinary id, not a sign of absence.
INSTANTIATE_TEST_SUITE_P(Table, LinkedResourceTest,
                         ::testing::Values(resourceCase{'MIMS', 2, "BEOS:TYPE"},
                                           resourceCase{'MIMS', 1, "BEOS:APP_SIG"},
                                           resourceCase{'APPV', 1, "BEOS:APP_VERSION"},
                                           resourceCase{'ICON', 101, "BEOS:L:STD_ICON"},
                                           resourceCase{'MICN', 101, "BEOS:M:STD_ICON"},
                                           resourceCase{'ARCV', 1, "keyConfigWindow"},
                                           resourceCase{'ARCV', 0, "zuffControlWindow"},
                                           resourceCase{'APPF', 1, "BEOS:APP_FLAGS"}),
                         [](const ::testing::TestParamInfo<resourceCase>& info) {
                             // The names must stay distinct once stripped, because GoogleTest
                             // refuses duplicates.
                             return caseName(info.param.name);
                         });

TEST_F(ResourcesTest, Signature_Stored_IsTheProgramSignatureWithItsNull)
{
    size_t size = 0;
    const char* signature =
        static_cast<const char*>(mResources.LoadResource('MIMS', "BEOS:APP_SIG", &size));
    ASSERT_NE(nullptr, signature);
    // The text has 27 characters, and length 28 takes in the null. Both strings are built with a
    // length, as a plain conversion would stop before it.
    EXPECT_EQ(std::string("application/x-vnd.QuElLoRbS", 28), std::string(signature, size));
}

TEST_F(ResourcesTest, Icons_Stored_AreOneBytePerPixelWithOpaqueAndTransparentPixels)
{
    struct iconCase
    {
        type_code type;
        const char* name;
        size_t side;
    };
    // The sides give 32 * 32 = 1024 and 16 * 16 = 256 bytes. The size is asserted before any pixel
    // is read, so the indexing below stays inside the block.
    for (const iconCase& icon :
         {iconCase{'ICON', "BEOS:L:STD_ICON", 32}, iconCase{'MICN', "BEOS:M:STD_ICON", 16}}) {
        size_t size = 0;
        const uint8* pixels =
            static_cast<const uint8*>(mResources.LoadResource(icon.type, icon.name, &size));
        ASSERT_NE(nullptr, pixels) << icon.name;
        ASSERT_EQ(icon.side * icon.side, size) << icon.name;
        // Corners lie outside the orb; the centre is on it.
        EXPECT_EQ(kIconTransparent, pixels[0]) << icon.name;
        // Pixels lie row by row, so the centre is at 16 * 32 + 16 = 528 in the large icon and 8 *
        // 16 + 8 = 136 in the small one.
        EXPECT_NE(kIconTransparent, pixels[(icon.side / 2) * icon.side + icon.side / 2])
            << icon.name;
    }
}

TEST_F(ResourcesTest, StoredWindowArchives_Unflattened_AreWindowsWithTheirTitles)
{
    struct archiveCase
    {
        const char* name;
        const char* title;
    };
    // The spaces around the first title are part of the stored text and are compared too.
    for (const archiveCase& stored : {archiveCase{"zuffControlWindow", " Control Panel    "},
                                      archiveCase{"keyConfigWindow", "Quellorbs! Key Config"}}) {
        size_t size = 0;
        const char* bytes =
            static_cast<const char*>(mResources.LoadResource('ARCV', stored.name, &size));
        ASSERT_NE(nullptr, bytes) << stored.name;
        BMessage archive;
        // The size from the lookup is passed on, since the flattened bytes are binary and have no
        // terminator to mark their end.
        ASSERT_EQ(B_OK, archive.Unflatten(bytes, static_cast<ssize_t>(size))) << stored.name;
        std::string className, title;
        EXPECT_EQ(B_OK, archive.FindString("class", &className));
        EXPECT_EQ("BWindow", className);
        EXPECT_EQ(B_OK, archive.FindString("_title", &title));
        EXPECT_EQ(stored.title, title);
    }
}

TEST_F(ResourcesTest, MissingResource_LookedUp_IsNotFound)
{
    size_t size = 7;
    // The 7 set beforehand shows that a failed lookup leaves the caller's size alone.
    EXPECT_EQ(nullptr, mResources.LoadResource('ARCV', "noSuchWindow", &size));
    EXPECT_EQ(7u, size);
    // The name exists, but under 'ARCV'; type and name must both match.
    EXPECT_EQ(nullptr, mResources.LoadResource('ICON', "zuffControlWindow", &size));
    EXPECT_EQ(nullptr, mResources.LoadResource('ARCV', nullptr, &size));
    EXPECT_FALSE(mResources.HasResource('ARCV', 99));
}

TEST(IconPaletteTest, PaletteColours_LookedUpAgain_MapBackToTheirIndex)
{
    // Stops before the transparent index, which has no opaque colour to map back from and is
    // checked separately below.
    for (int index = 0; index < kIconTransparent; index++) {
        iconColor color = iconPaletteColor(static_cast<uint8>(index));
        EXPECT_EQ(255, color.alpha);
        // This can hold only while no two of these entries share the same red, green and blue;
        // with a duplicate, one of the two indices would not come back.
        EXPECT_EQ(index, nearestIconIndex(color.red, color.green, color.blue)) << index;
    }
    EXPECT_EQ(0, iconPaletteColor(kIconTransparent).alpha);
}

} // namespace
