#include "TogetherPlayer.h"

#include "Eventually.h"
#include "FontText.h"

#include <regex>

using namespace std::chrono_literals;

namespace {

const char* const kGameTitle = "Quellorbs!";
const uint32_t kNoticeText = 0xffffff;

} // namespace

std::string TogetherPlayer::start(const std::vector<std::string>& line,
                                  const std::vector<std::string>& startedBy)
{
    folder = std::make_unique<ScratchDirectory>();
    screen = std::make_unique<XScreen>();
    if (!screen->started())
        return "no X server for " + name;
    std::vector<std::string> arguments = line;
    std::string program;
    if (!startedBy.empty()) {
        program = startedBy[0];
        arguments.assign(startedBy.begin() + 1, startedBy.end());
        arguments.push_back(GameProcess::builtProgram());
        arguments.insert(arguments.end(), line.begin(), line.end());
    }
    game = std::make_unique<GameProcess>(screen->display(), folder->path(), arguments, program);
    if (!game->started())
        return name + "'s game did not start";
    if (!eventually([&] { return !screen->windowsTitled(kGameTitle).empty(); }, 30s))
        return name + "'s game showed no window:\n" + game->log();
    window = screen->windowsTitled(kGameTitle)[0];
    return "";
}

bool TogetherPlayer::logSays(const std::string& text) const
{
    return game->log().find(text) != std::string::npos;
}

std::map<int, std::string> TogetherPlayer::digests() const
{
    static const std::regex kLine("quellorbs: digest after ([0-9]+) ticks: ([0-9a-f]{16})");
    std::map<int, std::string> said;
    const std::string log = game->log();
    for (std::sregex_iterator at(log.begin(), log.end(), kLine), end; at != end; ++at)
        said[std::stoi((*at)[1])] = (*at)[2];
    return said;
}

int TogetherPlayer::newestDigest() const
{
    std::map<int, std::string> said = digests();
    return said.empty() ? 0 : said.rbegin()->first;
}

bool TogetherPlayer::shows(const std::string& text) const
{
    const ScreenRect& frame = window.frame;
    Picture picture =
        screen->capture({frame.left + 4, frame.top + 4, frame.right - 4, frame.bottom - 4});
    return findText({picture.width, picture.height, picture.pixels}, text, kNoticeText).found();
}

bool TogetherPlayer::hold(const std::string& keys)
{
    std::string command;
    for (size_t from = 0; from < held.size();) {
        size_t space = held.find(' ', from);
        command += " keyup " + held.substr(from, space - from);
        from = space == std::string::npos ? held.size() : space + 1;
    }
    for (size_t from = 0; from < keys.size();) {
        size_t space = keys.find(' ', from);
        command += " keydown " + keys.substr(from, space - from);
        from = space == std::string::npos ? keys.size() : space + 1;
    }
    held = keys;
    return command.empty() || (screen->focus(window) && screen->xdotool(command));
}

std::string roundBeginsLine(int round, const std::vector<std::string>& names)
{
    std::string line = "quellorbs: round " + std::to_string(round) + " begins with ";
    for (size_t i = 0; i < names.size(); i++)
        line += (i == 0 ? "" : ", ") + names[i];
    return line + "\n";
}
