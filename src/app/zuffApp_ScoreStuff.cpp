// The records of finished games: when a game is over, who played it, where the records lie,
// and the high-score window that lists the best of them.

#include "app/zuffApp.h"

#include "app/OwnFiles.h"
#include "display/highScoreWindow.h"
#include "platform/storage/Directory.h"
#include "platform/storage/FindDirectory.h"
#include "protocol/MessageCodes.h"
#include "world/Score.h"
#include "world/ScoreTable.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

const char* const kFallbackPlayer = "player";
const mode_t kFolderMode = 0755;
const bigtime_t kHighScoreLockPatience = 250000;

// The login name, else $USER, else a plain word.
std::string loginName()
{
    if (const struct passwd* entry = getpwuid(getuid())) {
        if (entry->pw_name != nullptr && entry->pw_name[0] != '\0')
            return entry->pw_name;
    }
    const char* user = std::getenv("USER");
    if (user != nullptr && user[0] != '\0')
        return user;
    return kFallbackPlayer;
}

// A name the high-score table takes back: printable, and no longer than it keeps, cut
// between two characters of UTF-8 rather than inside one.
std::string tableName(const std::string& name)
{
    std::string clean;
    for (char c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        clean += (byte < 0x20 || byte == 0x7f) ? '?' : c;
    }
    if (clean.size() > kMaxPlayerNameLength) {
        size_t end = kMaxPlayerNameLength;
        while (end > 0 && (static_cast<unsigned char>(clean[end]) & 0xc0) == 0x80)
            end--;
        clean.resize(end);
    }
    return clean.empty() ? kFallbackPlayer : clean;
}

} // namespace

void zuffApp::setPlayerName(const char* name)
{
    iCPlayerName = tableName(name != nullptr && name[0] != '\0' ? name : loginName());
}

bool zuffApp::getScoresDir(BPath& out, bool create)
{
    BPath data;
    if (find_directory(B_USER_DATA_DIRECTORY, &data, create) != B_OK ||
        out.SetTo(data.Path(), ownFiles::kScores) != B_OK)
        return false;
    return !create || create_directory(out.Path(), kFolderMode) == B_OK;
}

bool zuffApp::recordScore(float score, int32* created)
{
    BPath folder;
    if (!getScoresDir(folder, true))
        return false;
    BDirectory directory(folder.Path());
    if (iCPlayerName.empty())
        setPlayerName(nullptr);
    Score record;
    record.SetScore(score);
    record.SetPlayer(iCPlayerName.c_str());
    record.SaveInto(&directory);
    if (created != nullptr)
        *created = record.GetDate(Score::sdCreated);
    return true;
}

void zuffApp::watchGameEnd(BMessage* message)
{
    switch (message->what) {
    case kMsgScore: {
        float score = 0;
        if (message->FindFloat("score", &score) == B_OK)
            iGameOverWatch.scoreReported(score);
        break;
    }
    case kMsgObjectsRemoved:
        iGameOverWatch.objectsRemoved(*message);
        break;
    default:
        break;
    }
}

void zuffApp::showHighScores()
{
    if (iHighScoreWindow == nullptr) {
        BPath folder;
        if (!getScoresDir(folder, false))
            return;
        iHighScoreWindow = new highScoreWindow(folder.Path());
    }
    // A window that does not answer in time may be waiting for room in this application's
    // queue; the player can ask again.
    if (BLooper::LockLooper(iHighScoreWindow, kHighScoreLockPatience) != B_OK)
        return;
    iHighScoreWindow->PostMessage(kMsgReadHighScores);
    if (iHighScoreWindow->IsHidden())
        iHighScoreWindow->Show();
    iHighScoreWindow->Activate(true);
    iHighScoreWindow->Unlock();
}

zuffApp::LoopEnding zuffApp::endHighScoreWindow()
{
    if (iHighScoreWindow == nullptr)
        return LoopEnding::kEnded;
    status_t locked = BLooper::LockLooper(iHighScoreWindow, kHighScoreLockPatience);
    if (locked == B_TIMED_OUT)
        return LoopEnding::kBusy;
    // Its own QuitRequested only hides it; it is told to go without being asked.
    if (locked == B_OK)
        iHighScoreWindow->Quit();
    iHighScoreWindow = nullptr;
    return LoopEnding::kEnded;
}
