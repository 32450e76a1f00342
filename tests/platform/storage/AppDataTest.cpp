// Where the program finds the data it ships: beside its executable in the build tree, in
// share/quellorbs when installed.
#include "platform/storage/AppData.h"
#include "platform/storage/Path.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds each layout in one scratch folder and compares the answer of find_app_data with the
// expected path. Every layout has a top folder of its own, so none can find data made for another.
TEST(AppData, ExecutableInBuildTreeOrPrefix_FindsTheDataBesideItOrInShare)
{
    struct Layout
    {
        const char* what;
        std::vector<std::string> folders; // made in the scratch folder
        // Only the folders are made, never this file, so the lookup has to work from the path
        // alone.
        const char* executable;           // relative to it
        const char* found;                // relative to it; null for none
    };
    // The last two layouts come close but must fail: one has share/quellorbs without ZuffSounds in
    // it, the other has ZuffSounds directly under share.
    const Layout layouts[] = {
        {"build tree", {"build/ZuffSounds"}, "build/quellorbs", "build/ZuffSounds"},
        {"installed",
         {"prefix/bin", "prefix/share/quellorbs/ZuffSounds"},
         "prefix/bin/quellorbs",
         "prefix/share/quellorbs/ZuffSounds"},
        {"both: beside the executable wins",
         {"both/bin/ZuffSounds", "both/share/quellorbs/ZuffSounds"},
         "both/bin/quellorbs",
         "both/bin/ZuffSounds"},
        {"neither", {"bare/bin", "bare/share/quellorbs"}, "bare/bin/quellorbs", nullptr},
        {"another program's share folder",
         {"other/bin", "other/share/ZuffSounds"},
         "other/bin/quellorbs",
         nullptr},
    };
    ScratchDirectory scratch;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        for (const std::string& folder : layout.folders)
            std::filesystem::create_directories(scratch.file(folder));
        // The path starts out set, so that the cases with no answer can show that a failed lookup
        // clears it.
        BPath path("/somewhere/else");
        status_t status =
            find_app_data(scratch.file(layout.executable).c_str(), "ZuffSounds", &path);
        if (layout.found == nullptr) {
            EXPECT_EQ(B_ENTRY_NOT_FOUND, status);
            EXPECT_NE(B_OK, path.InitCheck()) << "an old answer was left in the path";
        } else {
            ASSERT_EQ(B_OK, status);
            EXPECT_EQ(scratch.file(layout.found), path.Path());
        }
    }
}

// Refused are a null or relative executable path, an empty name and a null result. A relative path
// such as "bin/quellorbs" would mean a different place in each working directory.
TEST(AppData, NoUsableExecutableOrName_IsRefused)
{
    BPath path;
    EXPECT_EQ(B_BAD_VALUE, find_app_data(nullptr, "ZuffSounds", &path));
    EXPECT_EQ(B_BAD_VALUE, find_app_data("bin/quellorbs", "ZuffSounds", &path));
    EXPECT_EQ(B_BAD_VALUE, find_app_data("/usr/bin/quellorbs", "", &path));
    EXPECT_EQ(B_BAD_VALUE, find_app_data("/usr/bin/quellorbs", "ZuffSounds", nullptr));
}

} // namespace
