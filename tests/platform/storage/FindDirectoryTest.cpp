/*
 * Checks how find_directory turns HOME and the XDG variables into settings and data paths, when it
 * creates folders and which errors it answers. Each test changes the environment through
 * EnvironmentSetting objects, which put the old values back as they go out of scope, so one test's
 * settings don't leak into the next. Paths that may be created lie inside a ScratchDirectory.
 */
#include "platform/storage/FindDirectory.h"

#include "platform/storage/Path.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

// Sets (or, with null, unsets) an environment variable for the life of the object.
class EnvironmentSetting
{
public:
    // The old value is copied into a string before the change, because setenv and unsetenv may
    // invalidate the pointer from getenv. A null value unsets the variable, while "" leaves it set
    // but empty.
    EnvironmentSetting(const char* name, const char* value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentSetting()
    {
        // A variable that didn't exist before is removed again, not left behind as an empty one.
        if (mOld)
            setenv(mName.c_str(), mOld->c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::optional<std::string> mOld;
};

// A missing path, or any other failure of stat, counts as no directory. Links are followed.
bool isDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

TEST(FindDirectory, XdgVariables_AbsoluteUsedRelativeOrEmptyFallBackBelowHome)
{
    ScratchDirectory scratch;
    const std::string home = scratch.file("home");
    const std::string own = scratch.file("own");
    struct Case
    {
        const char* what;
        directory_which which;
        const char* variable;
        std::optional<std::string> value; // none: unset
        std::string expected;
    };
    // The settings path is the variable's value itself, while the data path gets "/quellorbs"
    // added. A trailing slash in the value must not be doubled.
    const Case cases[] = {
        {"settings from the variable", B_USER_SETTINGS_DIRECTORY, "XDG_CONFIG_HOME", own, own},
        {"settings, unset", B_USER_SETTINGS_DIRECTORY, "XDG_CONFIG_HOME", std::nullopt,
         home + "/.config"},
        {"settings, empty", B_USER_SETTINGS_DIRECTORY, "XDG_CONFIG_HOME", std::string(),
         home + "/.config"},
        {"settings, relative", B_USER_SETTINGS_DIRECTORY, "XDG_CONFIG_HOME", std::string("rel"),
         home + "/.config"},
        {"data from the variable", B_USER_DATA_DIRECTORY, "XDG_DATA_HOME", own, own + "/quellorbs"},
        {"data, unset", B_USER_DATA_DIRECTORY, "XDG_DATA_HOME", std::nullopt,
         home + "/.local/share/quellorbs"},
        {"data, relative", B_USER_DATA_DIRECTORY, "XDG_DATA_HOME", std::string("rel/x"),
         home + "/.local/share/quellorbs"},
        {"data, trailing slash", B_USER_DATA_DIRECTORY, "XDG_DATA_HOME", own + "/",
         own + "/quellorbs"},
    };
    EnvironmentSetting homeSetting("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one pass of the loop, so each row's variable is restored before the next row.
        // An empty optional becomes null and unsets it; an empty string stays a set value.
        EnvironmentSetting setting(c.variable, c.value ? c.value->c_str() : nullptr);
        BPath path;
        ASSERT_EQ(B_OK, find_directory(c.which, &path));
        EXPECT_EQ(c.expected, path.Path());
        // The create argument is left out above, so the call may only work out the path.
        EXPECT_FALSE(isDirectory(c.expected)) << "made without being asked to";
    }
}

TEST(FindDirectory, Create_MakesMissingFoldersAndRefusesAFileInTheWay)
{
    ScratchDirectory scratch;
    EnvironmentSetting data("XDG_DATA_HOME", scratch.file("deep/data").c_str());
    BPath path;
    ASSERT_EQ(B_OK, find_directory(B_USER_DATA_DIRECTORY, &path, true));
    EXPECT_TRUE(isDirectory(scratch.file("deep/data/quellorbs")));
    // Asking again finds what is there.
    EXPECT_EQ(B_OK, find_directory(B_USER_DATA_DIRECTORY, &path, true));

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // lookup runs.
    std::ofstream(scratch.file("blocker")) << "a file";
    EnvironmentSetting config("XDG_CONFIG_HOME", scratch.file("blocker").c_str());
    // The settings folder would have to stand exactly where the file is.
    EXPECT_NE(B_OK, find_directory(B_USER_SETTINGS_DIRECTORY, &path, true));
    std::ifstream still(scratch.file("blocker"));
    std::string content;
    std::getline(still, content);
    EXPECT_EQ("a file", content);
}

TEST(FindDirectory, NoHomeAndNoVariable_IsAnErrorNotTheWorkingDirectory)
{
    EnvironmentSetting home("HOME", nullptr);
    EnvironmentSetting config("XDG_CONFIG_HOME", nullptr);
    BPath path;
    EXPECT_EQ(B_ENTRY_NOT_FOUND, find_directory(B_USER_SETTINGS_DIRECTORY, &path));
    // HOME is still unset here, so the null output is reported ahead of the missing folder.
    EXPECT_EQ(B_BAD_VALUE, find_directory(B_USER_SETTINGS_DIRECTORY, nullptr));
}
