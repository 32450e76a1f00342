/*
 * Exercises datagram endpoints over the loopback interface with real sockets. The fixture binds
 * the receiver to a port the system picks and keeps its address in "to", so the tests depend on no
 * fixed port. They follow datagrams from sender to receiver, close the receiver under a waiting
 * thread, and try a port already taken.
 */
#include "platform/net/NetEndpoint.h"
#include "platform/net/NetBuffer.h"

#include "Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

BNetAddress loopbackPort(uint16 port)
{
    return BNetAddress("127.0.0.1", port);
}

class EndpointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(receiver.InitCheck(), B_OK);
        // Port 0 asks the system for a free port, so the real number is known only from
        // LocalAddress after Bind.
        ASSERT_EQ(receiver.Bind(loopbackPort(0)), B_OK);
        to = receiver.LocalAddress();
        ASSERT_NE(to.Port(), 0);
    }

    BNetEndpoint receiver;
    BNetEndpoint sender;
    BNetAddress to;
};

TEST_F(EndpointTest, Datagram_ArrivesWhole_WithTheSendersAddress)
{
    sender.Bind(loopbackPort(0));
    std::string text = "two datagrams";
    ASSERT_EQ(sender.SendTo(text.data(), 3, to), 3);
    // Offset 4 skips "two" and the space, which is why the joined text below has none.
    ASSERT_EQ(sender.SendTo(text.data() + 4, 9, to), 9);

    BNetBuffer buffer;
    BNetAddress from;
    EXPECT_EQ(receiver.ReceiveFrom(buffer, 1024, from), 3);
    EXPECT_EQ(receiver.ReceiveFrom(buffer, 1024, from), 9);
    // Each receive appends to what the buffer holds.
    EXPECT_EQ(std::string(buffer.Data(), buffer.Size()), "twodatagrams");
    EXPECT_TRUE(from.SameAs(sender.LocalAddress()));
}

TEST_F(EndpointTest, DatagramLongerThanAsked_IsDroppedWhole_NotCut)
{
    std::string longer(2000, 'x');
    ASSERT_EQ(sender.SendTo(longer.data(), longer.size(), to), 2000);
    ASSERT_EQ(sender.SendTo("next", 4, to), 4);

    BNetBuffer buffer;
    BNetAddress from;
    // The answer is 0, not -1: the 2000 bytes exceed the 1024 asked for, yet the endpoint stays
    // usable.
    EXPECT_EQ(receiver.ReceiveFrom(buffer, 1024, from), 0);
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(receiver.ReceiveFrom(buffer, 1024, from), 4);
    EXPECT_EQ(std::string(buffer.Data(), buffer.Size()), "next");
}

TEST_F(EndpointTest, Close_WakesAReceiveThatWaits_WhichAnswersMinusOne)
{
    // Starts at 1 so that the -1 checked below can only have come from the receive.
    std::atomic<int32> answer{1};
    std::atomic<bool> waiting{false};
    std::thread reader([&] {
        BNetBuffer buffer;
        BNetAddress from;
        waiting = true;
        answer = receiver.ReceiveFrom(buffer, 1024, from);
    });
    // The flag is set just before the receive, so Close may come shortly before or after the
    // thread blocks; both must end in -1.
    ASSERT_TRUE(eventually([&] { return waiting.load(); }));
    receiver.Close();
    reader.join();
    EXPECT_EQ(answer.load(), -1);

    // Closed for good: later receives and sends answer -1 at once.
    BNetBuffer buffer;
    BNetAddress from;
    EXPECT_EQ(receiver.ReceiveFrom(buffer, 1024, from), -1);
    EXPECT_EQ(receiver.SendTo("x", 1, to), -1);
}

TEST(EndpointBindTest, PortAlreadyTaken_AnswersAnError)
{
    BNetEndpoint first;
    ASSERT_EQ(first.Bind(loopbackPort(0)), B_OK);
    BNetEndpoint second;
    EXPECT_NE(second.Bind(first.LocalAddress()), B_OK);
    EXPECT_NE(BNetEndpoint(SOCK_STREAM).InitCheck(), B_OK);
}

} // namespace
