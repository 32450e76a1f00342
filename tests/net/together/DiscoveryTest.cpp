// Together games found on loopback: a host answers a query with its players and port; a
// query lists each game once and nothing that is no answer to it; a responder answers
// nothing to its own program and nothing that is no query.
#include "LinkPump.h"

#include "Eventually.h"

#include "net/together/DatagramSocket.h"
#include "net/together/DiscoveryFormat.h"
#include "net/together/DiscoveryQuery.h"
#include "net/together/DiscoveryResponder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

const BNetAddress kAnyLoopbackPort("127.0.0.1", 0);

// Another program's instance, so that this one's responders answer it.
uint64 otherInstance()
{
    return discoveryInstance() + 1;
}

TEST(Discovery, HostAnsweringOnLoopback_QueryListsItsNameItsPlayersAndWhereToJoin)
{
    LinkPump pump;
    HostConfig config;
    config.answerDiscovery = true;
    config.discoveryAddress = "127.0.0.1";
    config.discoveryPort = 0;
    pump.host("Ann", config);
    pump.join("Bea");
    ASSERT_TRUE(pump.untilAllJoined());
    ASSERT_NE(pump[0].link->discoveryPort(), 0);

    DiscoveryQuery query({BNetAddress("127.0.0.1", pump[0].link->discoveryPort())},
                         otherInstance());
    ASSERT_EQ(query.InitCheck(), B_OK);
    ASSERT_EQ(query.send(), B_OK);
    while (query.gather(5))
        pump.serviceAll();

    ASSERT_EQ(query.games().size(), 1u);
    const DiscoveredGame& game = query.games().front();
    EXPECT_EQ(game.name, "Ann");
    EXPECT_EQ(game.players, (std::vector<std::string>{"Ann", "Bea"}));
    EXPECT_TRUE(game.address.SameAs(BNetAddress("127.0.0.1", pump[0].link->port())));
}

TEST(Discovery, OwnProgramsQueryAndWhatIsNoQuery_AnsweredNothing)
{
    const uint64 instance = otherInstance();
    DiscoveryResponder responder(kAnyLoopbackPort, instance);
    ASSERT_EQ(responder.InitCheck(), B_OK);
    const BNetAddress at("127.0.0.1", responder.port());
    const std::vector<std::string> players{"Ann"};

    DiscoveryQuery own({at}, instance);
    ASSERT_EQ(own.send(), B_OK);
    while (own.gather(5))
        responder.answerWaiting(5000, players);
    EXPECT_TRUE(own.games().empty());

    EXPECT_EQ(responder.refused(), 1);

    // What a stranger sends: queries cut, lengthened or padded with other bytes.
    const std::string query = writeDiscoveryQuery(DiscoveryQueryBytes{instance + 1, 7});
    std::string padded = query;
    padded[20] = 'x';
    DatagramSocket stranger(kAnyLoopbackPort, false, false);
    for (const std::string& bytes :
         {query.substr(0, 20), query + "x", padded, std::string(2000, 'q'), std::string()})
        stranger.sendTo(bytes, at);
    ASSERT_TRUE(eventually([&] {
        responder.answerWaiting(5000, players);
        return responder.refused() == 1 + 5;
    }));
    EXPECT_EQ(responder.answered(), 0);

    // And a query of another game still gets its answer.
    DiscoveryQuery other({at}, instance + 1);
    ASSERT_EQ(other.send(), B_OK);
    while (other.gather(5))
        responder.answerWaiting(5000, players);
    ASSERT_EQ(other.games().size(), 1u);
    EXPECT_EQ(other.games().front().address.Port(), 5000);
    EXPECT_EQ(responder.answered(), 1);
}

TEST(Discovery, AnswersThatAnswerNothingAsked_RefusedAndEachGameListedOnce)
{
    DatagramSocket fake(kAnyLoopbackPort, false, false);
    DatagramSocket secondGame(kAnyLoopbackPort, false, false);
    ASSERT_EQ(fake.InitCheck(), B_OK);
    const uint64 instance = otherInstance();
    DiscoveryQuery query({BNetAddress("127.0.0.1", fake.port())}, instance);
    ASSERT_EQ(query.send(), B_OK);

    std::string bytes;
    BNetAddress asker;
    DiscoveryQueryBytes asked;
    ASSERT_TRUE(eventually([&] {
        return fake.receive(bytes, discoveryFormat::kQueryBytes, asker, 5) ==
                   DatagramSocket::Received::kDatagram &&
               readDiscoveryQuery(bytes.data(), bytes.size(), asked) == FormatRefusal::kNone;
    }));
    EXPECT_EQ(asked.instance, instance);
    const auto answer = [&](uint32 nonce, uint64 from, std::vector<std::string> players,
                            uint16 port = 6000) {
        DiscoveryAnswerBytes made;
        made.instance = from;
        made.nonce = nonce;
        made.port = port;
        made.players = std::move(players);
        std::string written;
        writeDiscoveryAnswer(made, written);
        return written;
    };
    const std::string good = answer(asked.nonce, 77, {"Ann", "Bea"});
    std::string badName = good;
    badName.back() = '\x01';
    const std::string refused[] = {
        answer(asked.nonce + 1, 77, {"Ann"}),                    // to another query
        answer(asked.nonce, instance, {"Ann"}),                  // from the asking program
        badName,                                                 // a name with a control byte
        good.substr(0, good.size() - 1),                         // cut
        std::string(discoveryFormat::kMostAnswerBytes + 1, 'a'), // longer than any answer
        writeDiscoveryQuery(asked),                              // a query, not an answer
    };
    for (const std::string& datagram : refused)
        fake.sendTo(datagram, asker);
    fake.sendTo(good, asker);
    fake.sendTo(good, asker);
    secondGame.sendTo(answer(asked.nonce, 78, {"Cy"}, 6001), asker);
    while (query.gather(5)) {
    }

    EXPECT_EQ(query.refused(), static_cast<int32>(std::size(refused)));
    ASSERT_EQ(query.games().size(), 2u);
    EXPECT_EQ(query.games()[0].players, (std::vector<std::string>{"Ann", "Bea"}));
    EXPECT_TRUE(query.games()[0].address.SameAs(BNetAddress("127.0.0.1", 6000)));
    EXPECT_EQ(query.games()[1].name, "Cy");
}

} // namespace
