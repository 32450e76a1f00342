#pragma once

#include "replay/GameRecording.h"

#include <cstddef>
#include <string>

// Why a recording was not taken.
enum class recordingRefusal
{
    kNone,
    kUnreadable,    // the file could not be read, or is larger than any recording
    kNotARecording, // it does not begin with a recording's header
    kOtherVersion,  // a recording of another format version
    kDamaged        // a whole part of it holds what no recording holds
};

struct recordingRead
{
    recordingRefusal iRefusal = recordingRefusal::kNone;
    std::string iSWhy; // one sentence for the player when refused
    GameRecording iRecording;
    // The file ended inside a part, or before the trailer: it plays to its last whole chunk.
    bool iBCut = false;
};

// Reads a recording from outside bytes, of a game of one's own or of a round played
// together. Every count, size and tick delta is bounded (replay/ReplayFormat.h), objects are
// the world's kinds only, and the players' names are text (replay/RecordedName.h): anything
// else refuses the whole file; bytes that end inside a message, or that stop being messages,
// end the recording at the last whole chunk before them.
recordingRead readRecording(const void* bytes, size_t size);
recordingRead readRecordingFile(const char* path);
