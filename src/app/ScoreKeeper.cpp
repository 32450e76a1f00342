#include "app/ScoreKeeper.h"

#include "app/GameOverWatch.h"
#include "app/OwnFiles.h"
#include "app/WidgetWindows.h"
#include "display/highScoreWindow.h"
#include "platform/app/Message.h"
#include "platform/storage/Directory.h"
#include "platform/storage/FindDirectory.h"
#include "platform/storage/Path.h"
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

ScoreKeeper::ScoreKeeper(GameOverWatch& watch) : mWatch(watch)
{
    setPlayerName(nullptr);
}

void ScoreKeeper::setPlayerName(const char* name)
{
    mPlayerName = tableName(name != nullptr && name[0] != '\0' ? name : loginName());
}

bool ScoreKeeper::scoresFolder(BPath& out, bool create)
{
    BPath data;
    if (find_directory(B_USER_DATA_DIRECTORY, &data, create) != B_OK ||
        out.SetTo(data.Path(), ownFiles::kScores) != B_OK)
        return false;
    return !create || create_directory(out.Path(), kFolderMode) == B_OK;
}

bool ScoreKeeper::record(float score, int32* created)
{
    BPath folder;
    if (!scoresFolder(folder, true))
        return false;
    BDirectory directory(folder.Path());
    if (mPlayerName.empty())
        setPlayerName(nullptr);
    Score record;
    record.SetScore(score);
    record.SetPlayer(mPlayerName.c_str());
    record.SaveInto(&directory);
    if (created != nullptr)
        *created = record.GetDate(Score::sdCreated);
    return true;
}

void ScoreKeeper::gameReported(BMessage* message)
{
    switch (message->what) {
    case kMsgScore: {
        float score = 0;
        if (message->FindFloat("score", &score) == B_OK)
            mWatch.scoreReported(score);
        break;
    }
    case kMsgObjectsRemoved:
        mWatch.objectsRemoved(*message);
        break;
    default:
        break;
    }
}

void ScoreKeeper::snapshotTaken(const ringMaster& copy)
{
    if (mWatch.snapshotArrived(copy))
        record(mWatch.score());
}

bool ScoreKeeper::gameEnds(float* score, int32* created)
{
    // A game whose ship has burst ends here, even with shots still in flight; a replay
    // makes no record (its watch reports no end).
    if (!mWatch.endNow())
        return false;
    *score = mWatch.score();
    return record(*score, created);
}

void ScoreKeeper::showHighScores()
{
    if (mWindow == nullptr) {
        BPath folder;
        if (!scoresFolder(folder, false))
            return;
        mWindow = new highScoreWindow(folder.Path());
    }
    // A window that does not answer in time may be waiting for room in this application's
    // queue; the player can ask again.
    if (BLooper::LockLooper(mWindow, kHighScoreLockPatience) != B_OK)
        return;
    mWindow->PostMessage(kMsgReadHighScores);
    if (mWindow->IsHidden())
        mWindow->Show();
    mWindow->Activate(true);
    mWindow->Unlock();
}

bool ScoreKeeper::endWindow(bigtime_t patience)
{
    // Its own QuitRequested only hides it; it is told to go without being asked.
    return endHidingWindow(mWindow, patience);
}
