#include "app/HeadlessReplay.h"

#include "replay/RecordingPlayer.h"
#include "replay/RecordingReader.h"
#include "world/WorldDigest.h"
#include "world/ringMaster.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

int runHeadlessReplay(const char* path)
{
    recordingRead read = readRecordingFile(path);
    if (read.iRefusal != recordingRefusal::kNone) {
        std::fprintf(stderr, "quellorbs: %s: %s\n", path, read.iSWhy.c_str());
        return 2;
    }
    RecordingPlayer player(read.iRecording);
    ringMaster* live = nullptr;
    live = player.newArena(&live);
    std::unique_ptr<ringMaster> arena(live);
    while (!player.done())
        player.step(*arena);
    player.checkEnd(*arena);

    std::printf("replay: %d ticks, score %.0f, digest %016" PRIx64 ", %d/%d checks hold\n",
                player.ticks(), static_cast<double>(arena->iGlfScore), worldDigest(*arena),
                player.checksHeld(), player.checks());
    const GameRecording& recording = read.iRecording;
    for (int32 p = 0; recording.together() && p < recording.iIPlayers; p++)
        std::printf("player %d: %s, score %.0f%s\n", p + 1,
                    recording.iVNames[static_cast<size_t>(p)].c_str(),
                    static_cast<double>(arena->iGlfPlayerScore[p]),
                    p == recording.iILocalPlayer ? ", whose game recorded it" : "");
    if (read.iBCut)
        std::fprintf(stderr, "quellorbs: %s ends early: played to its last whole part\n", path);
    if (player.partedAt() >= 0) {
        std::fprintf(stderr, "quellorbs: the replay parted from its recording at tick %d\n",
                     player.partedAt());
        return 3;
    }
    return 0;
}
