#pragma once

#include "platform/support/SupportDefs.h"
#include "replay/RecordingWriter.h"
#include "sim/TogetherCommands.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

class ringMaster;

// The recording of a round played together, made as the round is stepped. It stands between
// the together game and the lock-step, passing every call on, and writes a tick only once
// every player's commands for it are agreed, so that the recording made in each game of the
// round is the same but for its local player. The recording's checks are this game's own
// digests, every TogetherCommands::kDigestEvery ticks, as the games compare them: the ticks
// agreed are held until the digest after them is final, and then handed to the writer
// together; the recording ends after the last of them (the ticks agreed since are left out),
// with that digest and the arena's score there. Used on the driver's thread.
class TogetherRecorder : public TogetherCommands
{
public:
    // commands, the lock-step, must outlive the recorder; *handle is the round's arena.
    // Tick t begins at worldStart + t periods, as the together game begins it.
    TogetherRecorder(TogetherCommands& commands, ringMaster** handle, RecordingWriter::Sink sink,
                     const char* program, int16 firstId, bigtime_t worldStart,
                     recordedPlayers players);

    int32 players() const override { return iTcCommands.players(); }
    int32 waitingFor(int32 tick) const override { return iTcCommands.waitingFor(tick); }
    void localCommands(int32 tick, const std::string& commands) override;
    int32 takeRollback() override { return iTcCommands.takeRollback(); }
    void commandsFor(int32 tick, std::vector<std::string>& commands) override;
    // Also notes the arena's score after those ticks, for the recording's end.
    void digestAfter(int32 ticks, uint64 digest) override;
    int32 partedAt() const override { return iTcCommands.partedAt(); }
    bool agreedCommands(int32 tick, std::vector<std::string>* commands) const override;
    bool ownDigest(int32 ticks, uint64* digest) const override;

    // After each step, with the count of ticks stepped: takes the ticks agreed since, and
    // writes those before the latest final digest.
    void record(int32 stepped);
    // The trailer; nothing is recorded afterwards, and the calls are still passed on.
    void finish();
    bool finished() const { return iBFinished; }
    // Ticks written so far.
    int32 ticks() const { return iIWritten; }

private:
    TogetherCommands& iTcCommands;
    ringMaster** iRmHandle;
    RecordingWriter iRwWriter;
    bigtime_t iBtWorldStart;
    // The ticks agreed from iIWritten on, not yet written.
    std::deque<std::vector<std::string>> iDAgreed;
    int32 iIWritten = 0;
    // The score after each count of ticks whose digest is not written yet, as last stepped.
    std::map<int32, float> iMScores;
    uint64 iU64LastDigest = 0;
    float iFLastScore = 0;
    bool iBFinished = false;
};
