#pragma once

// What the together link's tests share: links on loopback, each with every event it has
// handed over, serviced in turn from the test's thread until a condition holds; and the
// ticks a scripted player sends.

#include "net/together/TogetherLink.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

extern const LinkVersions kTestVersions;

struct LinkUnderTest
{
    std::unique_ptr<TogetherLink> link;
    std::vector<LinkEvent> events;
    // The next tick this player's script sends.
    int32 tick = 0;
};

class LinkPump
{
public:
    // The host, entry 0, on a free loopback port.
    TogetherLink& host(const std::string& name, HostConfig config = HostConfig());
    // A joiner of the host; its entry's index.
    size_t join(const std::string& name, const LinkVersions& versions = kTestVersions);

    LinkUnderTest& operator[](size_t index) { return mLinks[index]; }
    size_t size() const { return mLinks.size(); }

    // Services every open link once, without waiting; then look() runs, if given.
    void serviceAll();
    // Services every link, and runs look, until condition holds; false after the
    // patience of eventually().
    bool until(const std::function<bool()>& condition, const std::function<void()>& look = {});
    // Waits until every joiner is welcomed and the host lists them all.
    bool untilAllJoined();
    // The host starts round 1 and waits until every joiner has heard of it.
    bool startRound();
    // Every open link that is in a round sends its script's next tick datagram.
    void sendScriptedTicks();

private:
    std::vector<LinkUnderTest> mLinks;
};

// The first event of link of that kind (and of player, when not -1); null when none.
const LinkEvent* findEvent(const LinkUnderTest& link, LinkEventKind kind, int32 player = -1);
size_t countEvents(const LinkUnderTest& link, LinkEventKind kind, int32 player = -1);

// A scripted player's commands for a tick, and its digest after a tick, different for every
// player and tick.
std::string scriptedCommands(int32 player, int32 tick);
uint64 scriptedDigest(int32 player, int32 tick);
// The newest tick of player's that link has received so far (kNoTick: none).
int32 newestTickFrom(const LinkUnderTest& link, int32 player);
// Whether every ticks event of link holds exactly the commands its sender's script sent.
bool ticksAsScripted(const LinkUnderTest& link);
