#include "app/GameFinder.h"

#include "net/together/DiscoveryQuery.h"
#include "platform/app/Application.h"
#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"

#include <cstdlib>

namespace {

// How often the thread tells what has come while it gathers.
const int32 kGatherStepMs = 50;

// Where the query goes: the address QUELLORBS_DISCOVERY_TO names (HOST:PORT, for tests),
// else the local networks' broadcast addresses.
std::vector<BNetAddress> destinations()
{
    const char* named = std::getenv("QUELLORBS_DISCOVERY_TO");
    if (named == nullptr || *named == '\0')
        return localBroadcastAddresses();
    BNetAddress address;
    if (address.SetTo(named) != B_OK)
        return {};
    return {address};
}

void wakeApplication()
{
    BMessage found(kMsgTogetherFound);
    if (be_app != nullptr)
        BLooper::PostMessageIfAlive(be_app, &found);
}

} // namespace

GameFinder::~GameFinder()
{
    stop();
}

void GameFinder::stop()
{
    mStop = true;
    if (mThread.joinable())
        mThread.join();
}

void GameFinder::look()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mLooking)
            return;
        mLooking = true;
        mGames.clear();
    }
    if (mThread.joinable())
        mThread.join();
    mStop = false;
    mThread = std::thread([this] { run(); });
}

bool GameFinder::looking() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mLooking;
}

std::vector<FoundGame> GameFinder::games() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mGames;
}

void GameFinder::run()
{
    DiscoveryQuery query(destinations());
    if (query.InitCheck() == B_OK && query.send() == B_OK) {
        size_t told = 0;
        for (bool gathering = true; gathering && !mStop;) {
            gathering = query.gather(kGatherStepMs);
            if (query.games().size() == told)
                continue;
            std::vector<FoundGame> games;
            for (const DiscoveredGame& game : query.games()) {
                FoundGame found;
                found.name = game.name;
                found.players = game.players;
                uint16 port = 0;
                game.address.GetAddr(found.host, port);
                found.port = port;
                games.push_back(std::move(found));
            }
            told = games.size();
            {
                std::lock_guard<std::mutex> lock(mMutex);
                mGames = std::move(games);
            }
            wakeApplication();
        }
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLooking = false;
    }
    wakeApplication();
}
