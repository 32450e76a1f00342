// Network play: the listener that --listen builds, the opponent that --connect names.
#include "app/zuffApp.h"

#include "net/CombatListener.h"
#include "platform/net/NetAddress.h"
#include "sim/zuffMoveThread.h"
#include "world/ringMaster.h"

#include <cstdio>

namespace {

const char* const kDefaultOpponentHost = "127.0.0.1";
const int kDefaultOpponentPort = 5501;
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

void zuffApp::startListening()
{
    if (!iClOptions.iBListen || iMoveThread == nullptr || iOlListener != nullptr)
        return;
    BNetAddress address(iClOptions.iSListenHost.c_str(),
                        static_cast<uint16>(iClOptions.iIListenPort));
    CombatListener* listener = new CombatListener(iMoveThread, address);
    if (!listener->IsListening())
        std::fprintf(stderr, "quellorbs: cannot listen on %s:%d; playing alone\n",
                     iClOptions.iSListenHost.c_str(), iClOptions.iIListenPort);
    iOlListener = listener;
}

void zuffApp::installListener()
{
    if (iOlListener != nullptr)
        ringMaster::sOlOpponentListener = iOlListener;
}

void zuffApp::startNetworkPlay()
{
    if (iOlListener == nullptr)
        return;
    iOlListener->Go();
    if (iClOptions.iBConnect)
        NetConnect();
}

void zuffApp::NetConnect()
{
    if (iOlListener == nullptr)
        return;
    const char* host =
        iClOptions.iBConnect ? iClOptions.iSConnectHost.c_str() : kDefaultOpponentHost;
    int port = iClOptions.iBConnect ? iClOptions.iIConnectPort : kDefaultOpponentPort;
    BNetAddress opponent(host, static_cast<uint16>(port));
    if (opponent.InitCheck() != B_OK) {
        std::fprintf(stderr, "quellorbs: cannot find the opponent %s:%d\n", host, port);
        return;
    }
    iOlListener->AddOpponent(opponent);
}

zuffApp::LoopEnding zuffApp::endListener()
{
    if (iOlListener == nullptr)
        return LoopEnding::kEnded;
    if (iMoveThread != nullptr && iMoveThread->LockWithTimeout(kListenerLockPatience) != B_OK)
        return LoopEnding::kBusy;
    ringMaster::sOlOpponentListener = nullptr;
    delete iOlListener;
    iOlListener = nullptr;
    if (iMoveThread != nullptr)
        iMoveThread->Unlock();
    return LoopEnding::kEnded;
}
