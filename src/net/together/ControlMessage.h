#pragma once

#include "net/together/FormatRefusal.h"
#include "platform/support/SupportDefs.h"

#include <string>
#include <vector>

// The messages of the together link's reliable channel: the handshake, the host's answer,
// who joins and leaves, and what steers the rounds.
//
// The bytes, big-endian, a kind byte first; a text is a uint8 length and its bytes, a
// player a uint8 of 0 to 3, a flag a uint8 of 0 or 1:
//   'H' hello (joiner to host): program version text, world version uint32, name text
//   'W' welcome (host to joiner): the host's program version text and world version
//       uint32, the joiner's player number, start time int64 (µs), identifier counter
//       int16, the count of players joined before uint8 (1 to 3), each a player and a name
//   'R' refusal (host to joiner): reason uint8, the host's program version text and world
//       version uint32
//   'J' player joined (host to joiners): player, name text
//   'L' player left (host to joiners): player
//   'S' start round (host to joiners): round int32 (from 1), start time int64 (µs),
//       identifier counter int16
//   'P' pause or resume: player, paused flag
//   'N' new round asked for (joiner to host): player
//   'G' leave (a goodbye): player
enum class ControlKind : uint8
{
    kHello = 'H',
    kWelcome = 'W',
    kRefusal = 'R',
    kPlayerJoined = 'J',
    kPlayerLeft = 'L',
    kStartRound = 'S',
    kPause = 'P',
    kNewRoundRequest = 'N',
    kLeave = 'G',
};

// Why a host turned a joiner away.
enum class RefusalReason : uint8
{
    kOtherVersion = 1, // another program or world version
    kFull = 2,         // three joiners are there already
    kNotTaking = 3,    // the host takes no players now
};

// What must be equal for two games to play together: the program's version text and the
// version of the world's rules.
struct LinkVersions
{
    std::string program;
    uint32 world = 0;

    bool operator==(const LinkVersions& other) const
    {
        return program == other.program && world == other.world;
    }
    bool operator!=(const LinkVersions& other) const { return !(*this == other); }
};

struct RosterEntry
{
    int32 player = 0;
    std::string name;

    bool operator==(const RosterEntry& other) const
    {
        return player == other.player && name == other.name;
    }
};

// One control message; the fields its kind does not carry keep their defaults.
struct ControlMessage
{
    ControlKind kind = ControlKind::kLeave;
    LinkVersions versions; // hello: the joiner's; welcome, refusal: the host's
    std::string name;      // hello, player joined
    int32 player = 0;      // welcome (the number given), joined, left, pause, new round, leave
    int64 startTime = 0;   // welcome, start round
    int16 idCounter = 0;   // welcome, start round
    int32 round = 0;       // start round
    bool paused = false;   // pause
    RefusalReason reason = RefusalReason::kOtherVersion; // refusal
    std::vector<RosterEntry> players; // welcome: the players joined before, the host first

    static ControlMessage hello(const LinkVersions& versions, const std::string& name);
    static ControlMessage welcome(const LinkVersions& versions, int32 player, int64 startTime,
                                  int16 idCounter, const std::vector<RosterEntry>& players);
    static ControlMessage refusal(RefusalReason reason, const LinkVersions& versions);
    static ControlMessage playerJoined(int32 player, const std::string& name);
    static ControlMessage playerLeft(int32 player);
    static ControlMessage startRound(int32 round, int64 startTime, int16 idCounter);
    static ControlMessage pause(int32 player, bool paused);
    static ControlMessage newRoundRequest(int32 player);
    static ControlMessage leave(int32 player);

    bool operator==(const ControlMessage& other) const;
    bool operator!=(const ControlMessage& other) const { return !(*this == other); }
};

// Appends the message's bytes to out. B_BAD_VALUE, with nothing appended, for a message
// that a reader would refuse.
status_t writeControlMessage(const ControlMessage& message, std::string& out);
// Reads one whole message; out changes only when it is accepted (kNone).
FormatRefusal readControlMessage(const void* bytes, size_t size, ControlMessage& out);
