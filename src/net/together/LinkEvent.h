#pragma once

#include "net/together/TickDatagram.h"
#include "net/together/TogetherLimits.h"
#include "platform/support/SupportDefs.h"

#include <string>

// What a together link hands its caller from one call of service(), in the order it
// happened.
enum class LinkEventKind
{
    // A joiner's link: the host took it in. player is its number; startTime and idCounter
    // are the host's for the first round. kJoined for each player already there follows.
    kWelcomed,
    // player and name joined the game (on a joiner, also each one there before it).
    kJoined,
    // player and name left: a goodbye, or silence for togetherLimits::kSilenceMs; text
    // is "<name> left". On a joiner, the host leaving (player 0) ends the link.
    kLeft,
    // The game was not joined. On a joiner, text says why (another version, with both
    // versions; the game is full; no game answers) and the link has ended. On the host,
    // name is the joiner turned away and text says why.
    kRefused,
    // player's commands: ticks holds the datagram (its round is the link's current one).
    kTicks,
    // player's digest of its world after tick: each (player, tick) once.
    kDigest,
    // A joiner's link: the host started round number round, at startTime with idCounter.
    kRoundStarted,
    // player paused (paused) or resumed the round.
    kPaused,
    // The host's link: player asked for a new round, which only the host starts.
    kNewRoundAsked,
};

struct LinkEvent
{
    LinkEventKind kind = LinkEventKind::kJoined;
    int32 player = -1;
    std::string name;
    std::string text;
    TickDatagram ticks;
    int32 tick = togetherLimits::kNoTick;
    uint64 digest = 0;
    int32 round = 0;
    int64 startTime = 0;
    int16 idCounter = 0;
    bool paused = false;
};
