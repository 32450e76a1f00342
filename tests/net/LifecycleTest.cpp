/*
 * Covers the edges of a CombatListener's life: destroyed while waiting, destroyed without being
 * started, created on a port already in use, and met by more strangers than it will remember. The
 * fixture supplies a running listener, and a case that needs another state makes its own beside
 * it.
 */
#include "LinkFixture.h"

#include "net/NetLimits.h"
#include "net/Opponent.h"
#include "net/OpponentSender.h"
#include "world/projectile.h"

namespace {

using LifecycleTest = LinkTest;

TEST_F(LifecycleTest, DestroyedWhileTheThreadWaitsForADatagram_Returns)
{
    // The thread is waiting in its receive (or about to): destruction must wake and end it.
    listener.reset();
    // Getting here is the whole check; a thread that was not woken would leave the reset above
    // hanging.
    SUCCEED();
}

TEST_F(LifecycleTest, NeverStarted_WithAPeerAdded_IsDestroyedWithEverythingItMade)
{
    CombatListener idle(driver, 0);
    ASSERT_TRUE(idle.IsListening());
    BNetAddress peer("127.0.0.1", 5501);
    idle.AddOpponent(peer);
    EXPECT_EQ(idle.CountOpponents(), 1);
    // Read without waiting, so the sender must already have the peer when AddOpponent returns.
    EXPECT_EQ(idle.iSender->CountOpponents(), 1);
}

TEST_F(LifecycleTest, SecondListenerOnATakenPort_DoesNotListen_AndGoAndSendDoNothing)
{
    // The fixture's listener holds this port, so the bind fails; the null iSender below is what
    // Send has to cope with.
    CombatListener second(driver, listenerAddress.Port());
    EXPECT_FALSE(second.IsListening());
    EXPECT_EQ(second.iSender, nullptr);
    second.Go();
    projectile shot(1.0f, nullptr);
    second.Send(&shot);
    EXPECT_EQ(second.iTidListener.load(), 0);
}

TEST_F(LifecycleTest, PeersLearnedFromDatagrams_AreBounded_PeersAddedStay)
{
    BNetAddress added("127.0.0.1", 5501);
    listener->AddOpponent(added);
    projectile shot(1.0f, nullptr);
    BNetBuffer payload = payloadOf(shot);
    const int32 strangers = netLimits::kMostLearnedOpponents + 8;
    for (int32 i = 0; i < strangers; i++)
        send(newSender(), payload);
    ASSERT_TRUE(driver->waitFor(static_cast<size_t>(strangers)));
    EXPECT_EQ(listener->CountOpponents(), netLimits::kMostLearnedOpponents + 1);
    EXPECT_TRUE(Equal(static_cast<Opponent*>(listener->iLOpponents.ItemAt(0))->iNaAddress, added));
}

} // namespace
