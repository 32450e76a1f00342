#pragma once

// The records of finished games: who plays, where the records lie, a record stored when the
// game in play is over, and the high-score window that lists the best of them. Runs on the
// application's loop.

#include "platform/support/SupportDefs.h"

#include <string>

class BMessage;
class BPath;
class GameOverWatch;
class highScoreWindow;
class ringMaster;

class ScoreKeeper
{
public:
    // The application's watch of the game in play, which says when a record is due. The
    // player is the login name until another is set.
    explicit ScoreKeeper(GameOverWatch& watch);
    ScoreKeeper(const ScoreKeeper&) = delete;
    ScoreKeeper& operator=(const ScoreKeeper&) = delete;

    // The name the records of finished games carry from now on; null or empty brings back
    // the default, the login name. Control characters become '?', and a name is cut to
    // what the high-score table shows.
    void setPlayerName(const char* name);
    const std::string& playerName() const { return mPlayerName; }
    // The folder of the score records, "Scores" in the player's documents folder; with
    // create, made when missing. False when there is no such folder.
    static bool scoresFolder(BPath& out, bool create);
    // Stores a record of a finished game: the score, the player's name, made now (its date
    // in created). False when it could not be stored.
    bool record(float score, int32* created = nullptr);

    // The driver's reports that tell when the game in play is over ('scor', 'dloi').
    void gameReported(BMessage* message);
    // A copy from the driver has become current: records the score when the game is over
    // in it.
    void snapshotTaken(const ringMaster& copy);
    // The game in play ends: true, with its score and the record's date, when its ship had
    // burst and its record was stored (never for a replay).
    bool gameEnds(float* score, int32* created);

    // 'hisc': brings up the high-score window (made on first use), which reads the records
    // again.
    void showHighScores();
    // Shutdown: ends the high-score window; false while it cannot be locked within patience
    // (it may be waiting for room in the application's queue).
    bool endWindow(bigtime_t patience);

private:
    GameOverWatch& mWatch;
    std::string mPlayerName;
    highScoreWindow* mWindow = nullptr;
};
