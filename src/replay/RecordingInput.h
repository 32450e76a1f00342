#pragma once

#include "controls/commandObject.h"

#include <string>

class ringMaster;

// Where a tick's commands go, from the key map's poll and the gamepad alike: each one to the
// arena, which hands it to its input object, and into the tick's record, which is what a
// recording keeps. One that does not fly takes the commands and does nothing with them, as
// a replay reads the keys without flying its ship. A command with no input object to take
// it is not noted.
class RecordingInput : public commandObject
{
public:
    explicit RecordingInput(ringMaster& arena, bool flies = true) : iRmArena(arena), iBFlies(flies)
    {
    }
    void command(unsigned char command) override;
    // The commands delivered so far, in order.
    const std::string& received() const { return iSReceived; }

private:
    ringMaster& iRmArena;
    bool iBFlies;
    std::string iSReceived;
};
