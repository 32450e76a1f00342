// The together link's readers, as the link and its discovery use them on a peer's or a
// stranger's datagram: the bytes are read as a tick datagram, a control message, a
// discovery query and a discovery answer. Whatever the bytes, nothing may crash, hang or
// take memory beyond the input's few times; what a reader accepts is within the link's
// bounds, and the writer writes it again to the very bytes that were read, so that no two
// readings of one message differ.

#include "FuzzCheck.h"

#include "net/together/ControlMessage.h"
#include "net/together/DiscoveryFormat.h"
#include "net/together/TextChecks.h"
#include "net/together/TickDatagram.h"
#include "net/together/TogetherLimits.h"

#include <string>

using namespace togetherLimits;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    TickDatagram datagram;
    if (readTickDatagram(data, size, datagram) == FormatRefusal::kNone) {
        FUZZ_CHECK(datagram.commands.size() <= static_cast<size_t>(kTicksPerDatagram),
                   "a datagram carries at most its ticks");
        for (const std::string& tick : datagram.commands)
            FUZZ_CHECK(tick.size() <= kMostCommandsPerTick, "a tick's commands are bounded");
        FUZZ_CHECK(datagram.player >= 0 && datagram.player < kMostPlayers, "a player is 0 to 3");
        std::string again;
        FUZZ_CHECK(writeTickDatagram(datagram, again) == B_OK && again == input,
                   "a datagram read writes the same bytes");
    }

    ControlMessage message;
    if (readControlMessage(data, size, message) == FormatRefusal::kNone) {
        FUZZ_CHECK(message.players.size() < static_cast<size_t>(kMostPlayers),
                   "a welcome names at most the other three");
        for (const RosterEntry& entry : message.players)
            FUZZ_CHECK(isPlayerName(entry.name), "every name is one a player may have");
        std::string again;
        FUZZ_CHECK(writeControlMessage(message, again) == B_OK && again == input,
                   "a control message read writes the same bytes");
    }

    DiscoveryQueryBytes query;
    if (readDiscoveryQuery(data, size, query) == FormatRefusal::kNone)
        FUZZ_CHECK(writeDiscoveryQuery(query) == input, "a query read writes the same bytes");

    DiscoveryAnswerBytes answer;
    if (readDiscoveryAnswer(data, size, answer) == FormatRefusal::kNone) {
        FUZZ_CHECK(!answer.players.empty() && answer.players.size() <= size_t(kMostPlayers),
                   "an answer names one to four players");
        std::string again;
        FUZZ_CHECK(writeDiscoveryAnswer(answer, again) == B_OK && again == input,
                   "an answer read writes the same bytes");
    }
    return 0;
}
