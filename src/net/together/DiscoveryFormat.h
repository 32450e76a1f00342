#pragma once

#include "net/together/FormatRefusal.h"
#include "net/together/TogetherLimits.h"
#include "platform/support/SupportDefs.h"

#include <string>
#include <vector>

// The datagrams of together games found on the local network. A game that looks for hosts
// sends a query to the broadcast address of its networks; each host that hears it answers
// the query's sender alone, with its players' names and the port it takes joiners on.
//
// Query, exactly kQueryBytes: magic 'Qtq1' uint32, the asking program's instance uint64,
// the query's nonce uint32, then zeros. A query is never shorter than an answer, so an
// answer never multiplies what a forged sender address brings back to its victim.
// Answer: magic 'Qta1' uint32, the answering program's instance uint64, the nonce of the
// query answered uint32, the port joiners connect to uint16, the count of players uint8
// (1 to 4), each player's name as a uint8 length and its bytes; the host's comes first
// and names the game.
namespace discoveryFormat {

constexpr uint16 kDiscoveryPort = 45213;
constexpr uint32 kQueryMagic = 'Qtq1';
constexpr uint32 kAnswerMagic = 'Qta1';
constexpr size_t kMostAnswerBytes =
    4 + 8 + 4 + 2 + 1 + togetherLimits::kMostPlayers * (1 + togetherLimits::kMostNameBytes);
constexpr size_t kQueryBytes = kMostAnswerBytes + 1;
// A query gathers answers for this long.
constexpr int32 kGatherMs = 1000;
// Games one query keeps; more answers than this are dropped.
constexpr size_t kMostGames = 32;
// Datagrams a host's responder takes from its socket in one look, so that a flood of
// queries never keeps the game's thread; the rest wait in the socket for the next look.
constexpr int32 kMostDatagramsPerLook = 32;

} // namespace discoveryFormat

struct DiscoveryQueryBytes
{
    uint64 instance = 0;
    uint32 nonce = 0;
};

struct DiscoveryAnswerBytes
{
    uint64 instance = 0;
    uint32 nonce = 0;
    uint16 port = 0;
    // The host's name first.
    std::vector<std::string> players;
};

std::string writeDiscoveryQuery(const DiscoveryQueryBytes& query);
FormatRefusal readDiscoveryQuery(const void* bytes, size_t size, DiscoveryQueryBytes& out);
// B_BAD_VALUE, with nothing appended, for an answer a reader would refuse.
status_t writeDiscoveryAnswer(const DiscoveryAnswerBytes& answer, std::string& out);
FormatRefusal readDiscoveryAnswer(const void* bytes, size_t size, DiscoveryAnswerBytes& out);

// A number for this run of the program, the same for every query and responder it makes,
// so that a game never answers its own queries nor lists itself.
uint64 discoveryInstance();
