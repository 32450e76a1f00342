#include "display/headsUpDisplay.h"

#include "controls/commandTable.h"
#include "controls/keyMapper.h"
#include "display/PlayerColours.h"
#include "display/fixedKeys.h"
#include "graphics/BitmapFont.h"
#include "platform/kernel/OS.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <algorithm>
#include <cstdio>

const char* const headsUpDisplay::kShipLostText = "Ship lost \u2014 press N or click New Game";
const char* const headsUpDisplay::kPausedText = "Paused";
const char* const headsUpDisplay::kReplayEndedText = "Replay ended \u2014 press N for a new game";
// The round's notices say what comes next: who starts the next round is the host.
const char* const headsUpDisplay::kShipLostTogetherText = "Ship lost";

namespace {

// Has to equal the key code of the F1 row in kFixedKeys; with no such row helpKeyInForce answers
// false and the hint disappears.
const uint8 kHelpKeyCode = 0x02;

const int kMargin = 6;
const int kPadding = 3;
const int kLine = BitmapFont::kCellHeight;
const int kBarWidth = 60;
const int kBarHeight = 7;

const OverlayColour kDisplayText = {1, 1, 0, 1};
const OverlayColour kLostText = {1, 0.3f, 0.3f, 1};
const OverlayColour kHintText = {0.6f, 0.6f, 0.6f, 1};
const OverlayColour kNoticeColour = {1, 1, 1, 1};
const OverlayColour kBacking = {0, 0, 0, 0.7f};
const OverlayColour kHelpBacking = {0, 0, 0, 0.8f};
const OverlayColour kBarFrame = {1, 1, 0, 1};
const OverlayColour kBarFill = {0.2f, 0.6f, 1, 1};

std::string formatted(const char* format, double value)
{
    // The largest float has 39 digits before the point, so with a sign and the word before it a
    // score still fits; snprintf would cut off anything longer.
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// The text cut into lines of at most width pixels, between words; a word longer than that
// stands on a line of its own.
std::vector<std::string> wrapped(const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t from = 0;
    while (from <= text.size()) {
        size_t space = text.find(' ', from);
        if (space == std::string::npos)
            space = text.size();
        const std::string word = text.substr(from, space - from);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && BitmapFont::textWidth(longer.c_str()) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        from = space + 1;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string commandName(const commandEntry& entry)
{
    if (entry.group[0] == '\0')
        return entry.label;
    return std::string(entry.group) + " " + entry.label;
}

bool helpKeyInForce(keyMapper* keys)
{
    const fixedKey* help = findFixedKey(kHelpKeyCode);
    return help != nullptr && commandOfFixedKey(*help, keys) == 0;
}

} // namespace

void headsUpDisplay::readArena(const ringMaster& arena)
{
    iFScore = arena.iGlfScore;
    iIPlayers = std::clamp<int32>(arena.iIPlayers, 1, kMostPlayers);
    iVPlayerScores.assign(arena.iGlfPlayerScore, arena.iGlfPlayerScore + iIPlayers);
    if (iIPlayers > 1) {
        const gameObject* input = arena.iGoInput;
        if (iILocalPlayer >= 0)
            iIOwnPlayer = iILocalPlayer;
        else if (input != nullptr && input->type() == ObjectKind::kShip)
            iIOwnPlayer = static_cast<const ship*>(input)->iIPlayer;
        // Each player's own score: the arena's total is every player's together.
        if (iIOwnPlayer >= 0 && iIOwnPlayer < iIPlayers)
            iFScore = arena.iGlfPlayerScore[iIOwnPlayer];
    }
    const gameObject* viewpoint = arena.iGoViewpoint;
    iBShipLost = viewpoint == nullptr || viewpoint->type() != ObjectKind::kShip;
    if (iBShipLost) {
        // A ship leaves play only once its shields are gone, as the panel's bar shows; the
        // last copy with the ship in it was made before the impact that burst it.
        iFShields = 0;
        return;
    }
    const ship* flying = static_cast<const ship*>(viewpoint);
    iFShields = std::clamp(flying->iGlfShieldsLeft / ship::kFullShields, 0.0f, 1.0f);
    // Level 1 is a new arena before its first tick, which throws the first wave.
    iIWave = std::max<int32>(1, arena.iILevel - 1);
}

void headsUpDisplay::setFrameRate(bool shown, float rate)
{
    iBShowFrameRate = shown;
    iFFrameRate = rate;
}

void headsUpDisplay::setReplay(int32 speed, bool ended, int32 parted)
{
    iIReplaySpeed = std::max<int32>(0, speed);
    iBReplayEnded = ended;
    iIReplayParted = parted;
}

void headsUpDisplay::setTogether(std::vector<std::string> names, int32 localPlayer,
                                 std::vector<togetherNotice> notices)
{
    iVPlayerNames = std::move(names);
    iILocalPlayer = localPlayer;
    iVNotices = std::move(notices);
}

void headsUpDisplay::buildHelp(keyMapper* keys)
{
    iHelpRows.clear();
    iHelpRows.push_back({"Keys", "", true, ""});
    // Key names come from a copy: naming writes the map's buffer, and the live map is read
    // by other threads.
    keyMapper* names = keys != nullptr ? new keyMapper(*keys) : nullptr;
    for (const commandEntry& entry : kCommandTable) {
        std::string key = "-";
        if (names != nullptr) {
            char code = names->commandKey(entry.command);
            if (code != 0)
                key = names->keyDescription(static_cast<unsigned char>(code));
        }
        iHelpRows.push_back({commandName(entry), key, false, ""});
    }
    delete names;

    iHelpRows.push_back({"Window keys, when no command has them", "", true, ""});
    for (int32 i = 0; i < kFixedKeyCount; i++) {
        const fixedKey& fixed = kFixedKeys[i];
        const bool off = commandOfFixedKey(fixed, keys) != 0;
        iHelpRows.push_back(
            {fixed.action, fixed.keyName, false, off ? "(off: a command has the key)" : ""});
    }
    // These two act by the character typed, whatever the key map says.
    iHelpRows.push_back({"Another game window", "+", false, ""});
    iHelpRows.push_back({"Global view on/off", "=", false, ""});
}

helpLayout headsUpDisplay::layOutHelpRows(int width, int height, keyMapper* keys,
                                          int pixelSize) const
{
    return layOutHelp(iHelpRows, width, height, pixelSize, helpKeyInForce(keys));
}

const std::vector<hudText>& headsUpDisplay::helpPage(const helpLayout& layout) const
{
    const size_t page = static_cast<size_t>(std::max<int32>(0, iIHelpPage));
    return layout.pages[std::min(page, layout.pages.size() - 1)];
}

int headsUpDisplay::helpPageCount(int width, int height, keyMapper* keys, int pixelSize) const
{
    if (width <= 0 || height <= 0)
        return 1;
    return static_cast<int>(layOutHelpRows(width, height, keys, pixelSize).pages.size());
}

std::vector<hudText> headsUpDisplay::texts(int width, int height, keyMapper* keys) const
{
    std::vector<hudText> all;
    if (iBShown)
        all = displayTexts(width, height, keys);
    if (!iBHelpShown) {
        std::vector<hudText> notices = noticeTexts(width, height);
        all.insert(all.end(), notices.begin(), notices.end());
    }
    if (iBHelpShown) {
        const helpLayout layout = layOutHelpRows(width, height, keys, 1);
        const std::vector<hudText>& help = helpPage(layout);
        all.insert(all.end(), help.begin(), help.end());
    }
    return all;
}

std::vector<hudText> headsUpDisplay::displayTexts(int width, int height, keyMapper* keys) const
{
    std::vector<hudText> texts;
    int top = kMargin;
    texts.push_back({kMargin, top, formatted("Score %.0f", iFScore), kDisplayText});
    top += kLine;
    texts.push_back({kMargin, top, "Shields", kDisplayText});
    top += kLine;
    if (iIWave > 0) {
        texts.push_back({kMargin, top, formatted("Wave %.0f", iIWave), kDisplayText});
        top += kLine;
    }
    if (iBShowFrameRate) {
        std::string rate = iFFrameRate < 0 ? "? frames/s" : formatted("%.0f frames/s", iFFrameRate);
        texts.push_back({kMargin, top, rate, kDisplayText});
    }
    if (iBShipLost) {
        const char* lost = iIPlayers > 1 ? kShipLostTogetherText : kShipLostText;
        int left = (width - BitmapFont::textWidth(lost)) / 2;
        texts.push_back({left, (height - kLine) / 2, lost, kLostText});
    }
    if (iIPlayers > 1)
        addPlayerList(texts, width);
    if (!iBHelpShown && helpKeyInForce(keys))
        texts.push_back({kMargin, height - kMargin - kLine, "F1 help", kHintText});
    return texts;
}

void headsUpDisplay::addPlayerList(std::vector<hudText>& texts, int width) const
{
    int top = kMargin;
    for (int32 player = 0; player < iIPlayers; player++) {
        std::string name = static_cast<size_t>(player) < iVPlayerNames.size()
                               ? iVPlayerNames[static_cast<size_t>(player)]
                               : "Player " + std::to_string(player + 1);
        std::string line =
            name + "  " + formatted("%.0f", iVPlayerScores[static_cast<size_t>(player)]);
        texts.push_back({width - kMargin - BitmapFont::textWidth(line.c_str()), top, line,
                         playerColourSeenBy(player, iIOwnPlayer)});
        top += kLine;
    }
}

std::vector<hudText> headsUpDisplay::noticeTexts(int width, int height) const
{
    std::vector<hudText> texts;
    auto centred = [&](int top, std::string text, const OverlayColour& colour) {
        int left = (width - BitmapFont::textWidth(text.c_str())) / 2;
        texts.push_back({left, top, std::move(text), colour});
    };
    int middle = (height - kLine) / 2;
    // Above the middle, where the notice of a lost ship goes.
    if (iBPaused)
        centred(middle - 2 * kLine, kPausedText, kNoticeColour);
    // Below the middle, each on a line of its own, those that still hold.
    const bigtime_t now = iVNotices.empty() ? 0 : system_time();
    int top = middle + 2 * kLine;
    for (const togetherNotice& notice : iVNotices) {
        if (notice.until != 0 && notice.until <= now)
            continue;
        for (const std::string& line : wrapped(notice.text, width - 2 * kMargin)) {
            centred(top, line, kNoticeColour);
            top += kLine;
        }
        top += kPadding;
    }
    if (iIReplaySpeed <= 0)
        return texts;
    // The top right corner, across from the score; the font has no multiplication sign.
    std::string mark = "Replay x" + std::to_string(iIReplaySpeed);
    texts.push_back(
        {width - kMargin - BitmapFont::textWidth(mark.c_str()), kMargin, mark, kDisplayText});
    // Below the middle: a replay that ended with its ship lost shows that notice too.
    if (iBReplayEnded)
        centred(middle + 2 * kLine, kReplayEndedText, kNoticeColour);
    if (iIReplayParted >= 0)
        centred(middle + 3 * kLine + kPadding,
                "The replay parted from its recording at tick " + std::to_string(iIReplayParted),
                kHintText);
    return texts;
}

int headsUpDisplay::displayPixelSize(int width, int pixelSize)
{
    // By the notice of a lost ship, the widest of a game, so that the display keeps its size
    // whatever it shows.
    const int widest = BitmapFont::textWidth(kShipLostText) + 2 * kMargin;
    int size = std::max(1, pixelSize);
    while (size > 1 && widest * size > width)
        size--;
    return size;
}

void headsUpDisplay::draw(int width, int height, keyMapper* keys, int pixelSize) const
{
    if (iBHelpShown) {
        drawHelp(width, height, keys, pixelSize);
        return;
    }
    const int size = displayPixelSize(width, pixelSize);
    std::vector<hudText> notices = noticeTexts(width / size, height / size);
    if (!iBShown && notices.empty())
        return;
    ScreenOverlay overlay(width, height, size);
    if (iBShown)
        drawDisplay(overlay, keys);
    for (const hudText& text : notices) {
        overlay.fillRect(text.left - kPadding, text.top,
                         text.left + BitmapFont::textWidth(text.text.c_str()) + kPadding,
                         text.top + kLine, kBacking);
        overlay.drawText(text.left, text.top, text.text.c_str(), text.colour);
    }
}

void headsUpDisplay::drawDisplay(ScreenOverlay& overlay, keyMapper* keys) const
{
    std::vector<hudText> texts = displayTexts(overlay.width(), overlay.height(), keys);
    // The boxes go down first in a pass of their own; drawn together with its text, a later box
    // could cover an earlier text where lines overlap in a small view. The Shields box is widened
    // by one blank and the bar.
    for (const hudText& text : texts) {
        int right = text.left + BitmapFont::textWidth(text.text.c_str());
        if (text.text == "Shields")
            right += BitmapFont::kCellWidth + kBarWidth;
        overlay.fillRect(text.left - kPadding, text.top, right + kPadding, text.top + kLine,
                         kBacking);
    }
    for (const hudText& text : texts)
        overlay.drawText(text.left, text.top, text.text.c_str(), text.colour);

    int barLeft = kMargin + BitmapFont::textWidth("Shields ");
    int barTop = kMargin + kLine + (kLine - kBarHeight) / 2;
    overlay.frameRect(barLeft, barTop, barLeft + kBarWidth, barTop + kBarHeight, kBarFrame);
    // The frame leaves 58 pixels for the fill, rounded to the nearest: 0.25 gives 14.5 + 0.5 = 15,
    // and 1 gives 58, so the right bound is at most barLeft + 59, one less than the frame's.
    int filled = static_cast<int>(iFShields * (kBarWidth - 2) + 0.5f);
    overlay.fillRect(barLeft + 1, barTop + 1, barLeft + 1 + filled, barTop + kBarHeight - 1,
                     kBarFill);
}

void headsUpDisplay::drawHelp(int width, int height, keyMapper* keys, int pixelSize) const
{
    helpLayout layout = layOutHelpRows(width, height, keys, pixelSize);
    ScreenOverlay overlay(width, height, layout.pixelSize);
    // To the last pixel, past the overlay's last whole one.
    overlay.fillRect(0, 0, overlay.width() + 1, overlay.height() + 1, kHelpBacking);
    for (const hudText& text : helpPage(layout))
        overlay.drawText(text.left, text.top, text.text.c_str(), text.colour);
}
