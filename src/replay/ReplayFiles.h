#pragma once

// Where the recordings of games lie and what they are called.

#include "platform/support/SupportDefs.h"

#include <cstddef>
#include <string>
#include <vector>

class BPath;

// The folder of recordings, "Replays" in the player's data folder; with create, made when
// missing. False when there is no such folder.
bool replaysFolder(BPath& out, bool create);

// The file name of the recording of a game that has a score record: the record's creation
// date (seconds since 1970, shown in UTC) and its score, so that the high-score table finds
// it from the record alone.
std::string recordingNameForRecord(int32 created, float score);

// The file name of the recording of a game begun at started (seconds since 1970), while it
// is played and when it ends without a score record.
std::string recordingNameForGame(int64 started);

// Recordings end in this; nothing else in the folder is taken for one.
extern const char* const kRecordingSuffix;

// How many recordings of games that are not in the high-score table the folder keeps.
const size_t kOtherRecordingsKept = 20;

// Removes from folder the recordings that are neither named in keep nor among the
// othersKept newest of the rest. Only regular files ending in kRecordingSuffix are touched.
void pruneRecordings(const char* folder, const std::vector<std::string>& keep,
                     size_t othersKept = kOtherRecordingsKept);
