#include "app/OpponentLink.h"

#include "app/CommandLine.h"
#include "net/CombatListener.h"
#include "platform/net/NetAddress.h"
#include "sim/zuffMoveThread.h"
#include "world/ringMaster.h"

#include <cstdio>

namespace {

const char* const kDefaultOpponentHost = "127.0.0.1";
const int kDefaultOpponentPort = 5501;

} // namespace

OpponentLink::OpponentLink(OpponentListener*& listener, const CommandLine& line)
    : mListener(listener), mLine(line)
{
}

void OpponentLink::listen(zuffMoveThread* driver)
{
    if (!mLine.iBListen || driver == nullptr || mListener != nullptr)
        return;
    BNetAddress address(mLine.iSListenHost.c_str(), static_cast<uint16>(mLine.iIListenPort));
    CombatListener* listener = new CombatListener(driver, address);
    if (!listener->IsListening())
        std::fprintf(stderr, "quellorbs: cannot listen on %s:%d; playing alone\n",
                     mLine.iSListenHost.c_str(), mLine.iIListenPort);
    mListener = listener;
}

void OpponentLink::install()
{
    if (mListener != nullptr)
        ringMaster::sOlOpponentListener = mListener;
}

void OpponentLink::start()
{
    if (mListener == nullptr)
        return;
    mListener->Go();
    if (mLine.iBConnect)
        connect();
}

void OpponentLink::connect()
{
    if (mListener == nullptr)
        return;
    const char* host = mLine.iBConnect ? mLine.iSConnectHost.c_str() : kDefaultOpponentHost;
    int port = mLine.iBConnect ? mLine.iIConnectPort : kDefaultOpponentPort;
    BNetAddress opponent(host, static_cast<uint16>(port));
    if (opponent.InitCheck() != B_OK) {
        std::fprintf(stderr, "quellorbs: cannot find the opponent %s:%d\n", host, port);
        return;
    }
    mListener->AddOpponent(opponent);
}

bool OpponentLink::end(zuffMoveThread* driver, bigtime_t patience)
{
    if (mListener == nullptr)
        return true;
    if (driver != nullptr && driver->LockWithTimeout(patience) != B_OK)
        return false;
    ringMaster::sOlOpponentListener = nullptr;
    delete mListener;
    mListener = nullptr;
    if (driver != nullptr)
        driver->Unlock();
    return true;
}
