// The install into a prefix of the test's own, undone by the README's uninstall commands as a
// player copies them: nothing of the game stays, and what other programs keep there does.
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The indented block after the README's "To uninstall" paragraph.
std::vector<std::string> readmeUninstall()
{
    std::ifstream readme(std::string(QUELL_SOURCE_DIR) + "/README.md");
    std::vector<std::string> commands;
    std::string line;
    bool found = false;
    while (std::getline(readme, line)) {
        if (!found) {
            found = line.rfind("To uninstall", 0) == 0;
            continue;
        }
        if (line.rfind("    ", 0) == 0)
            commands.push_back(line.substr(4));
        else if (!commands.empty())
            break;
    }
    return commands;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool run(const std::string& command, const std::string& log)
{
    return std::system((command + " > '" + log + "' 2>&1").c_str()) == 0;
}

std::string logOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file and folder below root, by its path from there.
std::set<std::string> entriesBelow(const std::string& root)
{
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        found.insert(fs::relative(entry.path(), root).string());
    return found;
}

struct Prefix
{
    const char* name;
    // Another program's files, there before the install and expected after the uninstall.
    std::vector<std::string> others;
};

void PrintTo(const Prefix& prefix, std::ostream* out)
{
    *out << prefix.name;
}

class InstallTest : public testing::TestWithParam<Prefix>
{
};

} // namespace

TEST_P(InstallTest, ReadmeUninstall_LeavesOnlyWhatWasThereBefore)
{
    ScratchDirectory scratch;
    const std::string prefix = scratch.file("prefix");
    fs::create_directory(prefix);
    std::set<std::string> before;
    for (const std::string& other : GetParam().others) {
        fs::create_directories(fs::path(prefix + "/" + other).parent_path());
        std::ofstream(prefix + "/" + other) << "another program's\n";
        for (fs::path part = other; !part.empty(); part = part.parent_path())
            before.insert(part.string());
    }

    // The game's component, as the installed-game tests install it: the player's own
    // install_manifest.txt stays as it was.
    const std::string manifest = std::string(QUELL_BUILD_DIR) + "/install_manifest_game.txt";
    const std::string installLog = scratch.file("install.log");
    ASSERT_TRUE(run(std::string("'") + QUELL_CMAKE + "' --install '" + QUELL_BUILD_DIR +
                        "' --component game --prefix '" + prefix + "'",
                    installLog))
        << logOf(installLog);
    ASSERT_TRUE(fs::exists(prefix + "/bin/quellorbs"));
    ASSERT_TRUE(fs::exists(prefix + "/share/icons/hicolor/16x16/apps/quellorbs.png"));

    std::vector<std::string> commands = readmeUninstall();
    ASSERT_GE(commands.size(), 2u) << "no uninstall commands in the README";
    ASSERT_EQ("prefix=~/.local", commands.front()) << "the README's uninstall names no prefix";
    commands.front() = "prefix='" + prefix + "'";
    std::string script;
    for (const std::string& command : commands)
        script += command + "\n";
    replaceAll(script, "build/install_manifest.txt", "'" + manifest + "'");
    const std::string scriptPath = scratch.file("uninstall.sh");
    std::ofstream(scriptPath) << "set -e\n" << script;
    const std::string uninstallLog = scratch.file("uninstall.log");
    EXPECT_TRUE(run("bash '" + scriptPath + "'", uninstallLog)) << logOf(uninstallLog);

    EXPECT_EQ(before, entriesBelow(prefix)) << script;
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, InstallTest,
    testing::Values(Prefix{"Empty", {}},
                    // bin and share/applications were there: they stay, with their files.
                    Prefix{"SharedWithAnotherProgram",
                           {"bin/othergame", "share/applications/othergame.desktop"}}),
    [](const testing::TestParamInfo<Prefix>& info) { return info.param.name; });
