// The world takes its time, its random numbers and its identifiers from its own sources:
// no file of src/world calls the process-wide generator or the system clock, so the same
// tick starts and commands make the same game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The text without its comments and string or character literals, lines kept.
std::string codeOf(const std::string& text)
{
    std::string code;
    enum
    {
        Code,
        Line,
        Block,
        String,
        Char
    } state = Code;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/')
                state = Line;
            else if (c == '/' && next == '*')
                state = Block, i++;
            else if (c == '"')
                state = String;
            else if (c == '\'')
                state = Char;
            else
                code += c;
            break;
        case Line:
            if (c == '\n')
                state = Code, code += c;
            break;
        case Block:
            if (c == '\n')
                code += c;
            if (c == '*' && next == '/')
                state = Code, i++;
            break;
        case String:
        case Char:
            if (c == '\\')
                i++;
            else if ((state == String && c == '"') || (state == Char && c == '\''))
                state = Code;
            break;
        }
    }
    return code;
}

// "line: call" for every call of the process-wide generator or clock in the text.
std::vector<std::string> processWideCalls(const std::string& text)
{
    static const std::regex call(
        R"((^|[^A-Za-z0-9_.>])((std)?::)?(rand|srand|random|srandom|drand48|system_time)\s*\()");
    std::vector<std::string> found;
    std::istringstream lines(codeOf(text));
    std::string line;
    for (int number = 1; std::getline(lines, line); number++) {
        std::smatch match;
        if (std::regex_search(line, match, call))
            found.push_back(std::to_string(number) + ": " + match[4].str());
    }
    return found;
}

TEST(WorldCalls, Detector_FindsCallsAndSkipsCommentsStringsAndMembers)
{
    struct Case
    {
        const char* text;
        size_t calls;
    };
    const Case cases[] = {
        {"srand(static_cast<unsigned int>(system_time()));", 1},
        {"int r = rand() % 20;", 1},
        {"bigtime_t now = ::system_time ();", 1},
        {"std::srand(1);", 1},
        {"date = std::time(nullptr);", 0}, // a record's date, no part of the game's course
        {"// rand() in a comment\n/* srand(1) */", 0},
        {"const char* s = \"rand()\";", 0},
        {"iWrRandom.next(); random->seed(1); worldTime(); randomAngle();", 0},
        {"bigtime_t tickStart() const;", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(processWideCalls(c.text).size(), c.calls) << c.text;
}

TEST(WorldCalls, WorldSources_CallNoProcessWideGeneratorOrClock)
{
    const std::filesystem::path world = std::filesystem::path(QUELL_SOURCE_DIR) / "world";
    ASSERT_TRUE(std::filesystem::is_directory(world)) << world;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(world)) {
        std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        files++;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        for (const std::string& call : processWideCalls(text.str()))
            ADD_FAILURE() << entry.path().string() << ":" << call;
    }
    EXPECT_GT(files, 10);
}

} // namespace
