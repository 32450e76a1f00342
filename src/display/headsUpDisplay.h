#pragma once

// What a game window shows over the arena: the score, the shields as a bar, the wave the
// ship has reached, the frame rate while the window measures it, a notice once the ship has
// burst, "Paused" while the game stands still, the marks of a replay while one is shown, in a
// game played together every player's name and score and what the game says about the
// round, and on request the help overlay with the keys.
// Everything is read from the arena copy the view draws and kept here between frames; it is drawn
// in the view's GL context after the arena, on the window's thread, like the rest of the view.

#include "display/helpOverlay.h"
#include "display/hudText.h"
#include "graphics/ScreenOverlay.h"
#include "platform/support/SupportDefs.h"

#include <string>
#include <vector>

class keyMapper;
class ringMaster;

// What a game played together says about its round, shown until a time (system time; 0:
// until told otherwise).
struct togetherNotice
{
    std::string text;
    bigtime_t until = 0;
};

class headsUpDisplay
{
public:
    static const char* const kShipLostText;
    static const char* const kPausedText;
    static const char* const kReplayEndedText;
    static const char* const kShipLostTogetherText;

    headsUpDisplay() = default;

    // Takes the score, the viewpoint ship's shields and the wave from the copy about to be
    // drawn. Without a viewpoint ship the ship is lost with no shields left, and the wave
    // stays the one it reached: the arena's level goes on rising every tick once the ship
    // is gone.
    void readArena(const ringMaster& arena);
    // Whether the window's frame rate is shown, and the last measured rate (below 0: none
    // measured yet).
    void setFrameRate(bool shown, float rate);
    // The help overlay's lines for this key map (none when null): every command with the
    // name of its key, then the fixed keys, each marked when a command has its key.
    void buildHelp(keyMapper* keys);
    // How many pages the help takes in a view of width x height pixels (helpOverlay.h).
    int helpPageCount(int width, int height, keyMapper* keys, int pixelSize = 1) const;
    // The replay the window shows: its speed (0: none, the live game), whether it has played
    // to its end, and the tick from which it no longer matches its recording (below 0: none).
    void setReplay(int32 speed, bool ended, int32 parted);

    // A game played together: its players' names in the order of their ships, this game's
    // own player among them (below 0: not known, the copy's input ship tells), and the
    // notices about the round, newest last. No names: the game is no game played together.
    void setTogether(std::vector<std::string> names, int32 localPlayer,
                     std::vector<togetherNotice> notices);

    // The texts of the display and of the help overlay, as they are drawn now in a view of
    // width x height pixels; keys decides which fixed keys are in force.
    std::vector<hudText> texts(int width, int height, keyMapper* keys) const;
    // Draws both over the current frame, in a view of width x height pixels, with each pixel
    // of the font drawn pixelSize pixels across as far as the window is wide enough for the
    // longest notice; the GL state is left as it was.
    void draw(int width, int height, keyMapper* keys, int pixelSize = 1) const;

    bool iBShown = true;
    bool iBHelpShown = false;
    // The page of the help shown, from 0; the last there is when the view has fewer.
    int32 iIHelpPage = 0;
    // Shown whether or not the rest of the display is, but not over the help.
    bool iBPaused = false;
    // The replay's marks, shown like "Paused": its speed in a corner and, once known, that it
    // ended and where it parted from its recording. None while the speed is 0.
    int32 iIReplaySpeed = 0;
    bool iBReplayEnded = false;
    int32 iIReplayParted = -1;
    float iFScore = 0;
    // Shields of the viewpoint ship, from 0 to 1.
    float iFShields = 1;
    bool iBShipLost = false;
    // The wave the ship flies in or reached; 0 before any copy with a ship.
    int32 iIWave = 0;
    bool iBShowFrameRate = false;
    float iFFrameRate = -1;
    // A game played together, from the copy: its players and their scores.
    int32 iIPlayers = 1;
    std::vector<float> iVPlayerScores;
    // This game's player: as told, else the copy's input ship's.
    int32 iIOwnPlayer = -1;
    // As setTogether gave them.
    std::vector<std::string> iVPlayerNames;
    int32 iILocalPlayer = -1;
    std::vector<togetherNotice> iVNotices;

private:
    // The largest pixel size up to pixelSize at which the display's notices fit the width.
    static int displayPixelSize(int width, int pixelSize);
    void drawDisplay(ScreenOverlay& overlay, keyMapper* keys) const;
    void drawHelp(int width, int height, keyMapper* keys, int pixelSize) const;
    std::vector<hudText> displayTexts(int width, int height, keyMapper* keys) const;
    helpLayout layOutHelpRows(int width, int height, keyMapper* keys, int pixelSize) const;
    // The page of the layout shown now.
    const std::vector<hudText>& helpPage(const helpLayout& layout) const;
    // "Paused" and the replay's marks, which show whether or not the rest does.
    std::vector<hudText> noticeTexts(int width, int height) const;
    // Every player's name and score in the top right corner, in their colours.
    void addPlayerList(std::vector<hudText>& texts, int width) const;

    std::vector<helpRow> iHelpRows;
};
