#include "LinkPump.h"

#include "Eventually.h"

#include <algorithm>

using namespace togetherLimits;

const LinkVersions kTestVersions{"1.1", 7};

TogetherLink& LinkPump::host(const std::string& name, HostConfig config)
{
    config.name = name;
    config.versions = kTestVersions;
    mLinks.push_back(LinkUnderTest{std::make_unique<TogetherLink>(config), {}, 0});
    return *mLinks.back().link;
}

size_t LinkPump::join(const std::string& name, const LinkVersions& versions)
{
    JoinConfig config;
    config.port = mLinks.front().link->port();
    config.name = name;
    config.versions = versions;
    mLinks.push_back(LinkUnderTest{std::make_unique<TogetherLink>(config), {}, 0});
    return mLinks.size() - 1;
}

void LinkPump::serviceAll()
{
    for (LinkUnderTest& entry : mLinks) {
        if (entry.link && entry.link->isOpen())
            entry.link->service(0, entry.events);
    }
}

bool LinkPump::until(const std::function<bool()>& condition, const std::function<void()>& look)
{
    return eventually([&] {
        serviceAll();
        if (look)
            look();
        return condition();
    });
}

bool LinkPump::untilAllJoined()
{
    return until([&] {
        for (size_t i = 1; i < mLinks.size(); i++) {
            if (!mLinks[i].link->joined())
                return false;
        }
        return mLinks.front().link->players().size() == mLinks.size();
    });
}

bool LinkPump::startRound()
{
    if (mLinks.front().link->startRound(1, 5000, 17) != B_OK)
        return false;
    return until([&] {
        for (size_t i = 1; i < mLinks.size(); i++) {
            if (findEvent(mLinks[i], LinkEventKind::kRoundStarted) == nullptr)
                return false;
        }
        return true;
    });
}

void LinkPump::sendScriptedTicks()
{
    for (LinkUnderTest& entry : mLinks) {
        if (!entry.link || !entry.link->joined() || entry.link->round() == 0)
            continue;
        const int32 player = entry.link->player();
        TickDatagram datagram;
        datagram.firstTick = std::max(0, entry.tick - kTicksPerDatagram + 1);
        for (int32 tick = datagram.firstTick; tick <= entry.tick; tick++)
            datagram.commands.push_back(scriptedCommands(player, tick));
        for (int32 other = 0; other < kMostPlayers; other++)
            datagram.acknowledged[other] = newestTickFrom(entry, other);
        if (entry.tick >= kDigestEvery) {
            datagram.digestTick = entry.tick / kDigestEvery * kDigestEvery;
            datagram.digest = scriptedDigest(player, datagram.digestTick);
        }
        if (entry.link->sendTicks(datagram) == B_OK)
            entry.tick++;
    }
}

const LinkEvent* findEvent(const LinkUnderTest& link, LinkEventKind kind, int32 player)
{
    for (const LinkEvent& event : link.events) {
        if (event.kind == kind && (player == -1 || event.player == player))
            return &event;
    }
    return nullptr;
}

size_t countEvents(const LinkUnderTest& link, LinkEventKind kind, int32 player)
{
    return static_cast<size_t>(
        std::count_if(link.events.begin(), link.events.end(), [&](const LinkEvent& event) {
            return event.kind == kind && (player == -1 || event.player == player);
        }));
}

std::string scriptedCommands(int32 player, int32 tick)
{
    // Some ticks without commands, as when no key is held.
    return std::string(static_cast<size_t>(tick % 4), static_cast<char>('A' + player)) +
           (tick % 4 != 0 ? std::string(1, static_cast<char>(tick & 0x7f)) : std::string());
}

uint64 scriptedDigest(int32 player, int32 tick)
{
    return 0x9e3779b97f4a7c15ULL * static_cast<uint64>(tick + 1) + static_cast<uint64>(player);
}

int32 newestTickFrom(const LinkUnderTest& link, int32 player)
{
    int32 newest = kNoTick;
    for (const LinkEvent& event : link.events) {
        if (event.kind == LinkEventKind::kTicks && event.player == player &&
            !event.ticks.commands.empty()) {
            newest = std::max(newest, event.ticks.firstTick +
                                          static_cast<int32>(event.ticks.commands.size()) - 1);
        }
    }
    return newest;
}

bool ticksAsScripted(const LinkUnderTest& link)
{
    for (const LinkEvent& event : link.events) {
        if (event.kind != LinkEventKind::kTicks)
            continue;
        if (event.player != event.ticks.player)
            return false;
        for (size_t i = 0; i < event.ticks.commands.size(); i++) {
            const int32 tick = event.ticks.firstTick + static_cast<int32>(i);
            if (event.ticks.commands[i] != scriptedCommands(event.player, tick))
                return false;
        }
    }
    return true;
}
