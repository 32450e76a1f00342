// The include check on small source trees of its own, held to the real table of
// tools/checks/include-rules.txt, and on a few small tables of its own.

#include "IncludeRules.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Both strings point at literals in the case tables, so nothing here owns or frees them. The path
// uses forward slashes and may name folders several levels deep, as in
// platform/interface/GLView.cpp.
struct SourceFile
{
    const char* path; // below the tree's root
    const char* text;
};

// One violation a case expects. File and rule are matched in part, line and include exactly, so
// the wording of a rule may be quoted as briefly as "may include GL".
struct Expected
{
    // Relative to the tree's root, since the scratch folder's own path is not known when the case
    // is written. The test compares it with the end of the reported path.
    const char* file;
    int line;
    // Written with its quotes or angle brackets, since the check reports them as part of the
    // include. Empty when the line is 0.
    const char* include;
    const char* rule; // a part of the rule's words
};

// A tree of source files in a scratch folder.
class SourceTree
{
public:
    // Writes the files to disk at once, so the tree is complete before a test hands root() to
    // checkTree. The scratch folder is a member and therefore exists before this body runs.
    explicit SourceTree(const std::vector<SourceFile>& files)
    {
        for (const SourceFile& file : files) {
            std::filesystem::path path = root() / file.path;
            // An ofstream does not create missing folders, so without this a path such as
            // world/drawing/rock.cpp would not open and the file would silently be absent from the
            // tree.
            std::filesystem::create_directories(path.parent_path());
            // The stream is a temporary: it is closed at the end of this statement, which flushes
            // the text before anything reads the file.
            std::ofstream(path) << file.text;
        }
    }
    std::filesystem::path root() const { return mScratch.path(); }

private:
    ScratchDirectory mScratch;
};

// Reads the project's own table, whose path the build passes in as a macro. It uses EXPECT_TRUE
// because a fatal ASSERT can't stand in a function that returns a value; after a failed read the
// caller still gets the rules object and goes on with it.
IncludeRules realRules()
{
    IncludeRules rules;
    std::string error;
    EXPECT_TRUE(rules.readFile(QUELL_INCLUDE_RULES, &error)) << error;
    return rules;
}

// The size is compared first because the subtraction is unsigned: with a text of 3 characters and
// an end of 5 it would wrap to a huge position, and compare would throw.
bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Joins the violations for a failure message, each on an indented line of its own, so that a wrong
// count shows what was really found. No violations give an empty string.
std::string listed(const std::vector<IncludeViolation>& found)
{
    std::string text;
    for (const IncludeViolation& violation : found)
        text += "\n  " + violation.text();
    return text;
}

TEST(IncludeCheck, FixtureTrees_Checked_ReportEveryBrokenRuleAndNothingElse)
{
    struct Case
    {
        const char* name;
        std::vector<SourceFile> files;
        std::vector<Expected> expected;
    };
    const std::vector<Case> cases = {
        {"what each folder may include",
         {{"world/ship.h", "#pragma once\n"},
          {"world/ship.cpp", "#include \"world/ship.h\"\n"
                             "#include \"math/GLvector.h\"\n"
                             "#include \"platform/app/Message.h\"\n"
                             "#include <vector>\n"
                             "#include <sys/types.h>\n"},
          {"world/drawing/rock.cpp", "#include \"world/ship.h\"\n"
                                     "#include \"graphics/shapes.h\"\n"
                                     "#include <GL/gl.h>\n"
                                     "#include <GL/glu.h>\n"},
          {"display/view.h", "#pragma once\n"},
          {"display/view.cpp", "#include \"view.h\"\n"
                               "#include \"world/ringMaster.h\"\n"
                               "#include \"resources/IconPalette.h\"\n"
                               "#include <GL/gl.h>\n"},
          {"app/main.cpp", "#include \"net/opponent.h\"\n"
                           "#include \"platform/game/BackEnd.h\"\n"},
          {"platform/display/Server.cpp", "#include \"platform/interface/Window.h\"\n"
                                          "#include <SDL.h>\n"
                                          "#include <SDL_mixer.h>\n"
                                          "#include <imgui.h>\n"
                                          "#include <backends/imgui_impl_opengl2.h>\n"
                                          "#include <GL/gl.h>\n"}},
         {}},
        {"a kit above the including one",
         {{"platform/kernel/OS.cpp", "#include \"platform/kernel/OS.h\"\n"
                                     "#include \"platform/app/Message.h\"\n"},
          {"platform/support/List.cpp", "#include <cstring>\n"
                                        "#include \"platform/kernel/OS.h\"\n"}},
         {{"platform/kernel/OS.cpp", 2, "\"platform/app/Message.h\"",
           "platform/kernel may not include platform/app"},
          {"platform/support/List.cpp", 2, "\"platform/kernel/OS.h\"",
           "platform/support may not include platform/kernel (it may include only its own"}}},
        {"a game folder above the including one",
         {{"math/quaternion.cpp", "#include \"world/ringMaster.h\"\n"},
          {"platform/app/Looper.cpp", "#include \"protocol/MessageCodes.h\"\n"},
          {"world/ringMaster.cpp", "#include \"display/shapes.h\"\n"}},
         {{"math/quaternion.cpp", 1, "\"world/ringMaster.h\"", "math may not include world"},
          {"platform/app/Looper.cpp", 1, "\"protocol/MessageCodes.h\"",
           "platform/app may not include protocol"},
          {"world/ringMaster.cpp", 1, "\"display/shapes.h\"", "world may not include display"}}},
        {"SDL, SDL_mixer and ImGui outside the back end",
         {{"platform/interface/GLView.cpp", "#include <SDL.h>\n"},
          {"sound/soundThread.cpp", "#include <SDL_mixer.h>\n"},
          {"display/panel.cpp", "#include <imgui.h>\n"
                                "#include <backends/imgui_impl_opengl2.h>\n"},
          {"app/zuffApp.cpp", "#include \"SDL_opengl.h\"\n"}},
         {{"platform/interface/GLView.cpp", 1, "<SDL.h>", "only platform/display may include SDL"},
          {"sound/soundThread.cpp", 1, "<SDL_mixer.h>",
           "only platform/display may include SDL_mixer"},
          {"display/panel.cpp", 1, "<imgui.h>", "only platform/display may include ImGui"},
          {"display/panel.cpp", 2, "<backends/imgui_impl_opengl2.h>",
           "only platform/display may include ImGui"},
          {"app/zuffApp.cpp", 1, "\"SDL_opengl.h\"", "only platform/display may include SDL"}}},
        {"GL outside the folders that draw",
         {{"world/ship.cpp", "#include <GL/gl.h>\n"},
          {"sim/driver.cpp", "#include <vector>\n#include <GL/glu.h>\n"},
          {"platform/app/Looper.cpp", "#include <GL/gl.h>\n"}},
         {{"world/ship.cpp", 1, "<GL/gl.h>", "only graphics world/drawing display"},
          {"sim/driver.cpp", 2, "<GL/glu.h>", "may include GL"},
          {"platform/app/Looper.cpp", 1, "<GL/gl.h>", "may include GL"}}},
        {"the back end from outside it",
         {{"app/main.cpp", "#include \"platform/display/DisplayServer.h\"\n"},
          {"platform/game/Sound.cpp", "#include \"platform/display/DisplayServer.h\"\n"},
          {"platform/display/Events.cpp", "#include \"platform/display/DisplayServer.h\"\n"}},
         {{"app/main.cpp", 1, "\"platform/display/DisplayServer.h\"",
           "only platform may include platform/display"},
          {"platform/game/Sound.cpp", 1, "\"platform/display/DisplayServer.h\"",
           "platform/game may not include platform/display"}}},
        {"headers the table does not know",
         {{"controls/keyMapper.cpp", "#include <gtk/gtk.h>\n"
                                     "#include <platform/app/Message.h>\n"
                                     "#include \"nowhere/thing.h\"\n"},
          {"editor/tool.cpp", "#include <vector>\n"}},
         {{"controls/keyMapper.cpp", 1, "<gtk/gtk.h>", "a header of no group"},
          {"controls/keyMapper.cpp", 2, "<platform/app/Message.h>", "included with quotes"},
          {"controls/keyMapper.cpp", 3, "\"nowhere/thing.h\"", "neither beside the file"},
          {"editor/tool.cpp", 0, "", "the folder editor has no line under [folders]"}}},
        {"includes written in other ways",
         {{"math/vector.cpp", "  #  include   <SDL.h>\n"
                              "// #include <SDL.h>\n"
                              "#include\"world/ship.h\" // for the ship\n"}},
         {{"math/vector.cpp", 1, "<SDL.h>", "only platform/display may include SDL"},
          {"math/vector.cpp", 3, "\"world/ship.h\"", "math may not include world"}}},
    };

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SourceTree tree(test.files);
        IncludeRules rules = realRules();
        std::vector<IncludeViolation> found = rules.checkTree(tree.root());
        ASSERT_EQ(test.expected.size(), found.size()) << listed(found);
        // The check reports in the order of file and line.
        std::vector<Expected> inOrder = test.expected;
        std::sort(inOrder.begin(), inOrder.end(), [](const Expected& a, const Expected& b) {
            return std::make_pair(std::string(a.file), a.line) <
                   std::make_pair(std::string(b.file), b.line);
        });
        for (size_t i = 0; i < found.size(); ++i) {
            const Expected& expected = inOrder[i];
            EXPECT_TRUE(endsWith(found[i].file, std::string("/") + expected.file))
                << found[i].text();
            EXPECT_EQ(expected.line, found[i].line) << found[i].text();
            EXPECT_EQ(expected.include, found[i].include) << found[i].text();
            EXPECT_NE(std::string::npos, found[i].rule.find(expected.rule)) << found[i].text();
        }
        EXPECT_EQ(static_cast<int>(test.files.size()), rules.filesChecked());
    }
}

TEST(IncludeCheck, BrokenRule_Printed_ShowsFileLineIncludeAndRule)
{
    SourceTree tree(std::vector<SourceFile>{{"platform/kernel/OS.cpp",
                                             "#include <cstdint>\n"
                                             "#include \"platform/app/Message.h\"\n"}});
    IncludeRules rules = realRules();
    std::vector<IncludeViolation> found = rules.checkTree(tree.root());
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(tree.root().string() +
                  "/platform/kernel/OS.cpp:2: \"platform/app/Message.h\": platform/kernel may "
                  "not include platform/app (it may include platform/support and std)",
              found[0].text());
}

const char* const kSmallTable = "[headers]\n"
                                "std *\n"
                                "[folders]\n"
                                "display\n"
                                "world\n"
                                "world/drawing world\n"
                                "[for now]\n"
                                "world/drawing display # until the shapes move\n";

// An allowance under [for now] lets an include pass that the folder's own line does not. Both
// cases must pass the check; they differ in whether rock.cpp still makes use of the allowance.
TEST(IncludeCheck, AllowanceForNow_UsedOrNot_PassesTheIncludeAndReportsItOnceUnused)
{
    struct Case
    {
        const char* name;
        const char* text; // of world/drawing/rock.cpp
        size_t unused;
    };
    const Case cases[] = {
        {"still used", "#include \"display/shapes.h\"\n", 0},
        {"no longer used", "#include \"world/rock.h\"\n", 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SourceTree tree(std::vector<SourceFile>{{"world/drawing/rock.cpp", test.text}});
        IncludeRules rules;
        std::string error;
        std::istringstream table(kSmallTable);
        // The name given here stands for the table's path in messages, so the expected texts can
        // begin with "rules.txt:" though the table comes from a string.
        ASSERT_TRUE(rules.read(table, "rules.txt", &error)) << error;
        EXPECT_TRUE(rules.checkTree(tree.root()).empty());
        // Asked after checkTree, since the includes found in the tree decide whether an allowance
        // was used.
        std::vector<IncludeViolation> unused = rules.unusedAllowances();
        ASSERT_EQ(test.unused, unused.size()) << listed(unused);
        // With no unused allowance the list is empty and has no first element to read.
        if (test.unused > 0) {
            EXPECT_EQ("rules.txt:8: world/drawing may include display for now, but nothing does "
                      "any more: delete this",
                      unused[0].text());
        }
    }
}

TEST(IncludeCheck, FaultyTable_Read_FailsWithTheLineAtFault)
{
    struct Case
    {
        const char* table;
        const char* error;
    };
    const Case cases[] = {
        {"[folders]\nmath\n", "rules.txt:2: no header group std for the standard headers"},
        {"[headers]\nstd *\n[folders]\nmath platform\n",
         "rules.txt:4: platform is no folder, group or header group of the table"},
        {"[headers]\nstd *\n[folders]\nmath\nmath\n",
         "rules.txt:5: math is already defined on line 4"},
        {"[headers]\nstd *\n[groups]\nplatform platform/app\n[folders]\nmath platform\n",
         "rules.txt:4: platform/app is no folder or group of the table"},
        {"[headers]\nstd *\n[only in]\nSDL display\n",
         "rules.txt:4: SDL is no folder, group or header group of the table"},
        {"[headers]\nstd *\n[rules]\n", "rules.txt:3: no section [rules]"},
        {"math platform\n", "rules.txt:1: a line before the first section"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.table);
        IncludeRules rules;
        std::string error;
        std::istringstream table(test.table);
        EXPECT_FALSE(rules.read(table, "rules.txt", &error));
        EXPECT_EQ(test.error, error);
    }
}

// A file that can't be opened fails the test here but still returns, with an empty list. Line ends
// are dropped, and a last line without one is kept.
std::vector<std::string> linesOf(const char* path)
{
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

// The table from [folders] on, its comment lines left out, as docs/ARCHITECTURE.md shows it
// in the text block that follows the line naming the table.
TEST(IncludeCheck, Documentation_ShowsTheTable)
{
    std::vector<std::string> table;
    bool shown = false;
    for (const std::string& line : linesOf(QUELL_INCLUDE_RULES)) {
        // Set before the test below, so the [folders] line itself is the first one taken; once set
        // it stays set to the end of the file.
        shown = shown || line == "[folders]";
        // Looks for # at position 0 only, so a comment that follows a rule on the same line stays
        // and must appear in the document too.
        if (shown && line.rfind("#", 0) != 0)
            table.push_back(line);
    }
    // Guards the comparison below: if the table could not be read or had no [folders] line, two
    // empty lists would compare equal.
    ASSERT_FALSE(table.empty());

    std::vector<std::string> documented;
    bool inBlock = false;
    bool named = false;
    for (const std::string& line : linesOf(QUELL_ARCHITECTURE_DOC)) {
        // The order of steps in this loop keeps both fence lines out of the result: the closing
        // fence ends the loop before the line is stored, and the opening one sets inBlock after
        // the storing step.
        if (inBlock && line == "```")
            break;
        if (inBlock)
            documented.push_back(line);
        named =
            named || line.find("the rules of tools/checks/include-rules.txt") != std::string::npos;
        // A text block opened before the line that names the table is ignored, so the document may
        // hold others ahead of it.
        inBlock = inBlock || (named && line == "```text");
    }
    // Compares line by line, order and blank lines included. If the document has no such block,
    // the documented list is empty and this fails.
    EXPECT_EQ(table, documented) << "docs/ARCHITECTURE.md shows the table of "
                                 << QUELL_INCLUDE_RULES
                                 << " from [folders] on, without its comment lines";
}

} // namespace
