#include "LinkFixture.h"

#include "net/NetLimits.h"
#include "platform/app/Message.h"
#include "world/projectile.h"

#include <random>
#include <string>

namespace {

using HostileDatagramTest = LinkTest;

std::string bytesOf(const BNetBuffer& buffer)
{
    return std::string(buffer.Data(), buffer.Size());
}

std::string bigEndian16(uint16 value)
{
    return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

// Datagrams that are not what a peer sends, each followed, from every sender, by a valid
// payload that must still arrive: the reader never runs past a datagram, never joins one
// sender's bytes to another's, and finds its way back to a payload boundary.
TEST_F(HostileDatagramTest, AfterMalformedTruncatedOversizedAndRandomDatagrams_AValidPayloadArrives)
{
    projectile shot(1.0f, nullptr);
    const std::string valid = bytesOf(payloadOf(shot));
    std::string badArchive = valid;
    badArchive[12] ^= 0x5A; // inside the flattened message's header
    std::string wrongArchiveLength = valid;
    wrongArchiveLength[9] ^= 0x01;

    std::mt19937 random(20261222);
    auto noise = [&](size_t size) {
        std::string bytes(size, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random() & 0xFF);
        return bytes;
    };

    const std::string hostile[] = {
        "",
        "\x01",
        bigEndian16(0) + "xxxxxxxx",       // shorter than its own header
        bigEndian16(9) + "xxxxxxxxx",      // still shorter than a header
        bigEndian16(65535) + noise(2000),  // longer than any archive
        bigEndian16(4200) + noise(4198),   // just past the largest archive
        valid.substr(0, valid.size() / 2), // a payload cut off, never finished
        badArchive,                        // an archive that does not unflatten
        wrongArchiveLength,                // N that disagrees with L
        noise(1),
        noise(10),
        noise(700),
        noise(9000), // kept small: a burst of big datagrams could overrun the socket's queue
    };

    BNetEndpoint* from[] = {&newSender(), &newSender(), &newSender()};
    const size_t expected = 3;
    for (size_t i = 0; i < sizeof(hostile) / sizeof(hostile[0]); i++) {
        // Interleaved: each sender's turn comes with another's garbage in between.
        send(*from[i % 3], hostile[i].data(), hostile[i].size());
    }
    // A payload cut off waits for its sender's next datagram, whatever that holds: a
    // stranger's partial payload takes at most one payload's worth of that sender's later
    // bytes. A datagram of that many zeros ends any such wait (the payload it completes is
    // unreadable, and without one its length of 0 is), so each sender starts afresh.
    const std::string flush(netLimits::kLargestPayloadBytes, '\0');
    for (BNetEndpoint* sender : from)
        send(*sender, flush.data(), flush.size());
    for (BNetEndpoint* sender : from)
        send(*sender, valid.data(), valid.size());

    ASSERT_TRUE(driver->waitFor(expected)) << driver->count() << " of " << expected;
    EXPECT_EQ(driver->count(), expected);
    for (size_t i = 0; i < expected; i++)
        EXPECT_EQ(driver->kindOf(i), static_cast<uint32>('proj')) << i;
}

} // namespace
