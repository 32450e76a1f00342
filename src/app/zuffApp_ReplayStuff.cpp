// Every game recorded, and recordings played back: where a game's recording goes, how it is
// named once the game has ended, and watching one in the game windows.

#include "app/zuffApp.h"

#include "platform/storage/Entry.h"
#include "platform/storage/Path.h"
#include "protocol/MessageCodes.h"
#include "replay/GameRecording.h"
#include "replay/RecordingPlayer.h"
#include "replay/RecordingReader.h"
#include "replay/ReplayFiles.h"
#include "sim/zuffMoveThread.h"
#include "world/ScoreTable.h"
#include "world/ringMaster.h"

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

namespace {

// The high-score table shows this many; their recordings are kept whatever their age.
const size_t kTableLength = 10;

bool exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

std::string leafOf(const char* path)
{
    std::string whole = path != nullptr ? path : "";
    size_t slash = whole.find_last_of('/');
    return slash == std::string::npos ? whole : whole.substr(slash + 1);
}

} // namespace

std::string zuffApp::newRecordingPath()
{
    BPath folder;
    if (!replaysFolder(folder, true))
        return std::string();
    std::string name = recordingNameForGame(static_cast<int64>(std::time(nullptr)));
    std::string path = std::string(folder.Path()) + "/" + name;
    // Two games begun within one second.
    const std::string stem = name.substr(0, name.size() - std::string(kRecordingSuffix).size());
    for (int copy = 2; exists(path) && copy < 100; copy++)
        path =
            std::string(folder.Path()) + "/" + stem + " " + std::to_string(copy) + kRecordingSuffix;
    return path;
}

void zuffApp::endGameInPlay()
{
    int32 created = 0;
    float score = 0;
    bool recorded = iSkScores.gameEnds(&score, &created);
    if (iBRecordingGame && iMoveThread != nullptr) {
        BMessage end(kMsgEndRecording);
        BPath folder, scores;
        if (recorded && replaysFolder(folder, true))
            end.AddString("path", std::string(folder.Path()) + "/" +
                                      recordingNameForRecord(created, score));
        if (getScoresDir(scores, false)) {
            for (const scoreEntry& entry : readScoreTable(scores.Path(), kTableLength).entries)
                end.AddString("keep", recordingNameForRecord(entry.created, entry.score));
        }
        iMoveThread->PostMessage(&end);
    }
    iBRecordingGame = false;
    iBWatchingReplay = false;
    iIReplaySpeed = 1;
    iBReplayEnded = false;
    iIReplayParted = -1;
}

bool zuffApp::watchReplay(const char* path)
{
    // The other players' games would wait for this one's commands until it left.
    if (iTpTogether.inTogetherGame()) {
        alertPlayer("Replay", "A replay cannot be watched during a round played together.",
                    nullptr);
        return false;
    }
    recordingRead read = readRecordingFile(path);
    if (read.iRefusal != recordingRefusal::kNone) {
        alertPlayer("Replay",
                    "The replay \"" + leafOf(path) + "\" cannot be watched. " + read.iSWhy,
                    nullptr);
        return false;
    }
    if (iMoveThread == nullptr)
        return false;
    setPaused(false, false);
    endGameInPlay();
    iBWatchingReplay = true;
    iI16NextFirstId = read.iRecording.iI16FirstId;
    iGrNextReplay = std::make_unique<GameRecording>(std::move(read.iRecording));
    ringMaster* arena = newRecordedArena(&iMoveThread->iRmLive, *iGrNextReplay);
    ringMaster* live = nullptr;
    beginGame(arena, live);
    initZuffMoveThread(live);
    BMessage score(kMsgScore);
    score.AddFloat("score", 0);
    passToControlWindow(&score);
    return true;
}

void zuffApp::tellWindowsOfReplay()
{
    BMessage state(kMsgReplayState);
    state.AddInt32("speed", iBWatchingReplay ? iIReplaySpeed : 0);
    state.AddBool("ended", iBWatchingReplay && iBReplayEnded);
    state.AddInt32("parted", iBWatchingReplay ? iIReplayParted : -1);
    forwardToZuffWindows(&state);
}

void zuffApp::replayReported(BMessage* message)
{
    // A report of a replay that a new game has replaced since.
    if (!iBWatchingReplay)
        return;
    bool ended = false;
    int32 parted = -1;
    if (message->FindBool("ended", &ended) == B_OK && ended)
        iBReplayEnded = true;
    if (message->FindInt32("parted", &parted) == B_OK && parted >= 0)
        iIReplayParted = parted;
    tellWindowsOfReplay();
}

void zuffApp::replaySpeedAsked(BMessage* message)
{
    bool faster = false;
    if (!iBWatchingReplay || iMoveThread == nullptr || message->FindBool("faster", &faster) != B_OK)
        return;
    int32 speed = faster ? iIReplaySpeed * 2 : iIReplaySpeed / 2;
    iIReplaySpeed = std::clamp<int32>(speed, 1, zuffMoveThread::kFastestReplay);
    BMessage toDriver(kMsgReplaySpeed);
    toDriver.AddInt32("speed", iIReplaySpeed);
    iMoveThread->PostMessage(&toDriver);
    tellWindowsOfReplay();
}
