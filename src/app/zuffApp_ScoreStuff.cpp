// The records of finished games, which ScoreKeeper keeps: the hub's side of them.

#include "app/zuffApp.h"

void zuffApp::setPlayerName(const char* name)
{
    iSkScores.setPlayerName(name);
}

bool zuffApp::getScoresDir(BPath& out, bool create)
{
    return ScoreKeeper::scoresFolder(out, create);
}

bool zuffApp::recordScore(float score, int32* created)
{
    return iSkScores.record(score, created);
}

void zuffApp::watchGameEnd(BMessage* message)
{
    iSkScores.gameReported(message);
}

void zuffApp::showHighScores()
{
    iSkScores.showHighScores();
}
