/*
 * Checks what becomes of payloads after they reach a running listener: joined or split, of known
 * and unknown kinds, with good and bad archives. Each test builds real game objects, sends their
 * archives from loopback endpoints and looks at what the recording driver was handed. To show that
 * something was dropped, a test sends a good projectile after it from the same endpoint and
 * expects that one alone.
 */
#include "LinkFixture.h"

#include "MessageRecorders.h"

#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "sound/gameSound.h"
#include "world/fragment.h"
#include "world/projectile.h"
#include "world/rock.h"
#include "world/ship.h"

#include <algorithm>

namespace {

using ReceiveTest = LinkTest;

BNetBuffer joined(const BNetBuffer& first, const BNetBuffer& second)
{
    BNetBuffer both = first;
    both.AppendData(second.Data(), second.Size());
    return both;
}

TEST_F(ReceiveTest, TwoPayloadsInOneDatagram_AreBothHandedOverAtOnce)
{
    projectile shot(1.0f, nullptr);
    ship remote(2.5f, nullptr);
    send(newSender(), joined(payloadOf(shot), payloadOf(remote)));

    ASSERT_TRUE(driver->waitFor(2));
    EXPECT_EQ(driver->kindOf(0), static_cast<uint32>('proj'));
    EXPECT_EQ(driver->kindOf(1), static_cast<uint32>('ship'));
}

TEST_F(ReceiveTest, PayloadsSplitAcrossDatagrams_AreJoinedPerSender)
{
    projectile shot(1.0f, nullptr);
    ship remote(2.5f, nullptr);
    BNetBuffer shotBytes = payloadOf(shot);
    BNetBuffer shipBytes = payloadOf(remote);
    BNetEndpoint& one = newSender();
    BNetEndpoint& other = newSender();

    // Interleaved halves: joining them in arrival order whatever the sender would mix the
    // two payloads up.
    send(one, shotBytes.Data(), 7);
    send(other, shipBytes.Data(), 100);
    send(one, shotBytes.Data() + 7, shotBytes.Size() - 7);
    // Waiting here fixes the order of arrival, so the projectile is index 0 before the ship can be
    // completed.
    ASSERT_TRUE(driver->waitFor(1));
    send(other, shipBytes.Data() + 100, shipBytes.Size() - 100);

    ASSERT_TRUE(driver->waitFor(2));
    EXPECT_EQ(driver->kindOf(0), static_cast<uint32>('proj'));
    EXPECT_EQ(driver->kindOf(1), static_cast<uint32>('ship'));
}

TEST_F(ReceiveTest, KindsWithoutAPrototype_AndArchivesTheirPrototypeRefuses_AreDropped)
{
    rock stone(5.0f, nullptr);
    fragment debris(1.0f, 1, 1, 1, 40, nullptr);
    ship remote(2.5f, nullptr);
    BMessage shipArchive(0);
    remote.Archive(&shipArchive, true);
    const BNetBuffer dropped[] = {
        payloadOf(stone),
        payloadOf(debris),
        payloadOf('proj', shipArchive), // a projectile's kind around a ship
        payloadOf('zzzz', shipArchive),
    };
    BNetEndpoint& from = newSender();
    for (const BNetBuffer& payload : dropped)
        send(from, payload);
    // The marker comes last from the same endpoint. Had one of the four been accepted, it would
    // take index 0 or raise the count above 1.
    projectile marker(1.0f, nullptr);
    send(from, payloadOf(marker));

    ASSERT_TRUE(driver->waitFor(1));
    EXPECT_EQ(driver->kindOf(0), static_cast<uint32>('proj'));
    EXPECT_EQ(driver->count(), 1u);
}

// The listener may renumber a remote ship, but has to do it the same way each time: both updates
// of first share one local identifier and second gets a different one. The identifiers are
// compared with each other, not with the remote values.
TEST_F(ReceiveTest, RemoteShipUpdates_KeepOneLocalIdentifierPerRemoteOne)
{
    ship first(2.5f, nullptr);
    ship second(2.5f, nullptr);
    ASSERT_NE(first.iI16GoId, second.iI16GoId);
    BNetEndpoint& from = newSender();
    send(from, payloadOf(first));
    first.iGlfX = 3; // a later update of the same ship
    send(from, payloadOf(first));
    send(from, payloadOf(second));

    ASSERT_TRUE(driver->waitFor(3));
    EXPECT_EQ(driver->idOf(0), driver->idOf(1));
    EXPECT_NE(driver->idOf(2), driver->idOf(0));
}

TEST_F(ReceiveTest, ObjectsWithoutUpdates_KeepTheIdentifierTheyCameWith)
{
    projectile shot(1.0f, nullptr);
    // A value picked by hand, so that a renumbered projectile would show.
    shot.iI16GoId = 1234;
    send(newSender(), payloadOf(shot));
    ASSERT_TRUE(driver->waitFor(1));
    EXPECT_EQ(driver->idOf(0), 1234);
}

TEST_F(ReceiveTest, ShipOutsideTheGamesRules_IsDropped)
{
    ship huge(2.5f, nullptr);
    // Still a finite float, as the largest is about 3.4e38, so a check for infinity or NaN alone
    // would let it through.
    huge.iGlfSize = 1e38f; // would overflow the budget of its burst
    BNetEndpoint& from = newSender();
    send(from, payloadOf(huge));
    projectile marker(1.0f, nullptr);
    send(from, payloadOf(marker));
    ASSERT_TRUE(driver->waitFor(1));
    EXPECT_EQ(driver->kindOf(0), static_cast<uint32>('proj'));
    EXPECT_EQ(driver->count(), 1u);
}

// Uses no fixture, because LinkTest would have started its listener before the recorders existed.
// The recorders are declared first so that they also outlive both the driver and the listener.
TEST(PrototypeTest, StartingTheListener_BuildsTheShipPrototype_WhichReportsFullShieldsAndPlays)
{
    RecordedMessages recorded;
    RecordingDriver* driver = new RecordingDriver();
    driver->Run();
    {
        CombatListener listener(driver, 0);
        listener.Go();
        BMessage shields;
        ASSERT_TRUE(recorded.application().waitFor(kMsgShields, &shields));
        float fraction = 0;
        EXPECT_EQ(shields.FindFloat("shields", &fraction), B_OK);
        EXPECT_EQ(fraction, 1.0f);
        ASSERT_TRUE(recorded.sounds().waitFor(kMsgPlaySound));
        std::vector<int16> played = recorded.soundsPlayed();
        // Exactly one new-game sound: building the prototype must neither skip it nor repeat it.
        EXPECT_EQ(std::count(played.begin(), played.end(), gsNewGame), 1);
    }
    if (driver->Lock())
        driver->Quit();
}

} // namespace
