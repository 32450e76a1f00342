// Network play, which OpponentLink wires: the listener that --listen builds, the opponent
// that --connect names.
#include "app/zuffApp.h"

namespace {

// As long as shutdown waits for the driver before it lets the queue be worked off.
const bigtime_t kListenerLockPatience = 250000;

} // namespace

void zuffApp::useCommandLine(const CommandLine& line)
{
    iClOptions = line;
    if (!line.iSPlayer.empty())
        setPlayerName(line.iSPlayer.c_str());
    // The saved choice, once there is one, only counts when the line does not ask.
    if (line.iBSmooth)
        setSmoothMode(true);
}

void zuffApp::NetConnect()
{
    iOpLink.connect();
}

zuffApp::LoopEnding zuffApp::endListener()
{
    return iOpLink.end(iMoveThread, kListenerLockPatience) ? LoopEnding::kEnded : LoopEnding::kBusy;
}
