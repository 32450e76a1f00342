/*
 * Feeds DatagramReader directly, without sockets, to check how it cuts a sender's bytes into
 * payloads and how little it keeps in between. A payload starts with its total length in two
 * bytes, then four bytes of kind and four of archive length, ten in all, followed by the archive.
 * Bytes are kept per sender address, so the cases vary the address to play several senders.
 */
#include "LinkFixture.h"

#include "net/NetLimits.h"
#include "net/PayloadReader.h"
#include "world/projectile.h"

#include <string>
#include <vector>

namespace {

using namespace netLimits;

std::string bigEndian16(uint16 value)
{
    return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

// The address only tells senders apart; nothing is sent to it. Number 1 becomes port 10001.
BNetAddress senderNumber(int number)
{
    return BNetAddress("127.0.0.1", static_cast<uint16>(10000 + number));
}

std::string validPayload()
{
    projectile shot(1.0f, nullptr);
    BNetBuffer payload = payloadOf(shot);
    return std::string(payload.Data(), payload.Size());
}

TEST(DatagramReaderTest, UnreadablePayloads_DropWhatTheSenderHasBuffered)
{
    const std::string valid = validPayload();
    struct Case
    {
        const char* what;
        std::string datagram;
        int32 refused;
    };
    // Each refused case breaks one check: 9 is one less than the ten-byte header, byte 9 is the
    // lowest byte of the archive length, and replacing everything from byte 10 on leaves a correct
    // header around an unreadable archive. The lone byte is merely incomplete, so it counts as no
    // refusal.
    const Case cases[] = {
        {"length below the header", bigEndian16(9) + std::string(7, 'x'), 1},
        {"length above the largest payload",
         bigEndian16(static_cast<uint16>(kLargestPayloadBytes + 1)), 1},
        {"archive length that disagrees",
         valid.substr(0, 9) + char(valid[9] + 1) + valid.substr(10), 1},
        {"archive that does not unflatten",
         valid.substr(0, 10) + std::string(valid.size() - 10, 'x'), 1},
        {"a lone byte waits for the second byte of its length", "\x02", 0},
    };
    for (const Case& c : cases) {
        DatagramReader reader;
        std::vector<ReceivedPayload> out;
        reader.take(senderNumber(1), c.datagram.data(), c.datagram.size(), out);
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_EQ(reader.refused(), c.refused) << c.what;
        if (c.refused > 0) {
            // Back on a boundary: the sender's next datagram is read as a payload.
            EXPECT_EQ(reader.buffered(senderNumber(1)), 0u) << c.what;
            reader.take(senderNumber(1), valid.data(), valid.size(), out);
            EXPECT_EQ(out.size(), 1u) << c.what;
        }
    }
}

TEST(DatagramReaderTest, BytesKept_StayBelowOnePayload_AndSendersAreBounded)
{
    const std::string valid = validPayload();
    DatagramReader reader;
    std::vector<ReceivedPayload> out;
    // Many senders each leave a payload unfinished: only the latest ones are remembered.
    for (int number = 0; number < 3 * kMostPartialSenders; number++)
        reader.take(senderNumber(number), valid.data(), valid.size() - 1, out);
    // Three times the limit have each left bytes behind, so sender 0 has been forgotten while the
    // last one is still held.
    EXPECT_EQ(reader.partialSenders(), kMostPartialSenders);
    EXPECT_EQ(reader.buffered(senderNumber(0)), 0u);
    // One byte was held back and the two length bytes are not counted as buffered, hence size - 3.
    EXPECT_EQ(reader.buffered(senderNumber(3 * kMostPartialSenders - 1)), valid.size() - 3);

    // One byte at a time, a long run of payloads never keeps more than one of them.
    DatagramReader trickle;
    std::string run = valid + valid + valid;
    size_t most = 0;
    for (char byte : run) {
        trickle.take(senderNumber(1), &byte, 1, out);
        most = std::max(most, trickle.buffered(senderNumber(1)));
    }
    EXPECT_LT(most, valid.size());
    EXPECT_EQ(trickle.partialSenders(), 0);
    // The unfinished payloads above added nothing to out, so these three all come from the
    // trickled run.
    EXPECT_EQ(out.size(), 3u);
}

} // namespace
