#include "sim/TogetherRecorder.h"

#include "replay/ReplayFormat.h"
#include "sim/TickHistory.h"
#include "sim/TogetherGame.h"
#include "world/ringMaster.h"

static_assert(replayFormat::kTogetherDigestEvery == TogetherCommands::kDigestEvery,
              "a round's recording checks the digests its games compare");

namespace {

// Ticks agreed and held for a digest that is not final yet: the lock-step keeps its own
// digests of fewer ticks than that.
const size_t kMostHeld = 10 * TogetherCommands::kDigestEvery;

} // namespace

TogetherRecorder::TogetherRecorder(TogetherCommands& commands, ringMaster** handle,
                                   RecordingWriter::Sink sink, const char* program, int16 firstId,
                                   bigtime_t worldStart, recordedPlayers players)
    : iTcCommands(commands), iRmHandle(handle),
      iRwWriter(std::move(sink), program, TogetherGame::kTickPeriod, firstId, std::move(players)),
      iBtWorldStart(worldStart)
{
}

void TogetherRecorder::localCommands(int32 tick, const std::string& commands)
{
    iTcCommands.localCommands(tick, commands);
}

void TogetherRecorder::commandsFor(int32 tick, std::vector<std::string>& commands)
{
    iTcCommands.commandsFor(tick, commands);
}

void TogetherRecorder::digestAfter(int32 ticks, uint64 digest)
{
    // The together game hands the digest over just after the step: the arena is the world
    // after those ticks. A tick stepped again notes it again.
    if (!iBFinished && ticks > iIWritten && *iRmHandle != nullptr)
        iMScores[ticks] = (*iRmHandle)->iGlfScore;
    iTcCommands.digestAfter(ticks, digest);
}

bool TogetherRecorder::agreedCommands(int32 tick, std::vector<std::string>* commands) const
{
    return iTcCommands.agreedCommands(tick, commands);
}

bool TogetherRecorder::ownDigest(int32 ticks, uint64* digest) const
{
    return iTcCommands.ownDigest(ticks, digest);
}

void TogetherRecorder::record(int32 stepped)
{
    if (iBFinished)
        return;
    // Taken as soon as they are agreed: the lock-step forgets them once no rollback can
    // reach them.
    std::vector<std::string> agreed;
    int32 tick = iIWritten + static_cast<int32>(iDAgreed.size());
    for (; tick < stepped && iTcCommands.agreedCommands(tick, &agreed); tick++)
        iDAgreed.push_back(std::move(agreed));
    // A tick the lock-step no longer holds, or a digest that never became final: neither
    // happens while every step is recorded, since a game waits rather than step further
    // than a rollback reaches past a tick not agreed. Should one, the recording ends at its
    // last check rather than wait for ever.
    if (tick < stepped - TickHistory::kDepth - 1 || iDAgreed.size() > kMostHeld) {
        finish();
        return;
    }

    const int32 every = TogetherCommands::kDigestEvery;
    for (;;) {
        const int32 through = iIWritten + every;
        uint64 digest = 0;
        auto score = iMScores.find(through);
        if (static_cast<int32>(iDAgreed.size()) < every || score == iMScores.end() ||
            !iTcCommands.ownDigest(through, &digest))
            return;
        for (int32 written = iIWritten; written < through; written++) {
            iRwWriter.tickBegun(iBtWorldStart +
                                    static_cast<bigtime_t>(written) * TogetherGame::kTickPeriod,
                                iDAgreed.front());
            iDAgreed.pop_front();
            iRwWriter.tickStepped(written + 1 == through ? digest : 0);
        }
        iIWritten = through;
        iU64LastDigest = digest;
        iFLastScore = score->second;
        iMScores.erase(iMScores.begin(), iMScores.upper_bound(through));
    }
}

void TogetherRecorder::finish()
{
    if (iBFinished)
        return;
    iRwWriter.finish(iU64LastDigest, iFLastScore);
    iBFinished = true;
    iDAgreed.clear();
    iMScores.clear();
}
