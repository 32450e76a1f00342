/*
 * Checks what the link sends, by having the listener's sender aim at an endpoint owned by the test
 * and reading the raw datagrams there. Objects reach the sender either as messages posted straight
 * to it or through a ringMaster that has been given the listener. The bytes are then compared with
 * the wire layout or taken apart again in the same order.
 */
#include "LinkFixture.h"

#include "Eventually.h"

#include "net/Opponent.h"
#include "net/OpponentSender.h"
#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "world/projectile.h"
#include "world/ringMaster.h"

#include <string>

namespace {

// A listener that sends to a peer endpoint of the test's own.
class SendTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_EQ(peer.Bind(BNetAddress("127.0.0.1", 0)), B_OK);
        BNetAddress address = peer.LocalAddress();
        listener->AddOpponent(address);
    }

    std::string nextDatagram()
    {
        BNetBuffer datagram;
        BNetAddress from;
        // 65535 is more than a UDP datagram can carry, so none is cut short.
        peer.ReceiveFrom(datagram, 65535, from);
        return std::string(datagram.Data(), datagram.Size());
    }

    BNetEndpoint peer;
};

TEST_F(SendTest, ArchiveOf500Bytes_GoesOutAsOneDatagramOf510)
{
    // Padding grown until the archive flattens to 500 bytes (its length encoding may
    // change on the way).
    BMessage archive(0);
    ssize_t padding = 400;
    for (int attempt = 0; attempt < 8; attempt++) {
        // Emptied on each pass, or the fields of earlier passes would pile up.
        archive.MakeEmpty();
        archive.AddString("class", "projectile");
        std::string bytes(static_cast<size_t>(padding), 'x');
        archive.AddData("padding", 'RAWT', bytes.data(), padding);
        // Corrects by the remaining error: if 400 bytes of padding flatten to 470, the next pass
        // tries 430. A further pass is needed only when the new size changes the overhead.
        padding += 500 - archive.FlattenedSize();
    }
    ASSERT_EQ(archive.FlattenedSize(), 500);

    // What misses a field sends nothing; the first datagram is the whole one.
    BMessage noCode(kMsgSendGameObject);
    noCode.AddMessage("GameObject", &archive);
    BMessage noArchive(kMsgSendGameObject);
    noArchive.AddInt32("GOC", 'proj');
    BMessage whole = noCode;
    whole.AddInt32("GOC", 'proj');
    // The sender takes messages in the order posted, so a datagram sent for either incomplete one
    // would be read first and fail the checks below.
    for (BMessage* message : {&noCode, &noArchive, &whole})
        listener->iSender->PostMessage(message);

    std::string datagram = nextDatagram();
    ASSERT_EQ(datagram.size(), 510u);
    // 0x01FE is 510: the length counts the whole payload, its own two bytes and the rest of the
    // header included. The explicit sizes matter for these strings, since a zero byte would
    // otherwise end them.
    EXPECT_EQ(datagram.substr(0, 2), std::string("\x01\xFE", 2));
    EXPECT_EQ(datagram.substr(2, 4), "proj");
    EXPECT_EQ(datagram.substr(6, 4), std::string("\x00\x00\x01\xF4", 4)); // 500
}

TEST_F(SendTest, ObjectAddedToTheArena_GoesToThePeer_AndRebuildsThere)
{
    ringMaster arena(nullptr);
    // This static is what connects the arena to the link; it is cleared again at the end, before
    // the arena is destroyed.
    ringMaster::sOlOpponentListener = listener.get();
    projectile* shot = new projectile(1.0f, nullptr);
    shot->setLocation(1, 2, 3);
    arena.addObject(shot, false);

    std::string datagram = nextDatagram();
    BNetBuffer bytes;
    bytes.AppendData(datagram.data(), datagram.size());
    uint16 length = 0;
    int32 kind = 0;
    BMessage archive;
    // The fields must be removed in wire order, because each call takes its bytes from the front.
    ASSERT_EQ(bytes.RemoveUint16(length), B_OK);
    ASSERT_EQ(bytes.RemoveInt32(kind), B_OK);
    ASSERT_EQ(bytes.RemoveMessage(archive), B_OK);
    EXPECT_EQ(length, datagram.size());
    EXPECT_EQ(kind, static_cast<int32>('proj'));
    std::unique_ptr<BArchivable> rebuilt(shot->Instantiate(&archive));
    auto* copy = dynamic_cast<projectile*>(rebuilt.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->iGlfY, 2.0f);
    EXPECT_EQ(copy->iI16GoId, shot->iI16GoId);
    ringMaster::sOlOpponentListener = nullptr;
}

TEST_F(SendTest, AddOpponent_GivesTheListenerOnePeer_AndTheSenderAnotherObject)
{
    ASSERT_EQ(listener->CountOpponents(), 1);
    // The sender is a looper with its own thread, so its list is read only under its lock, and the
    // count is polled until the peer has arrived.
    ASSERT_TRUE(eventually([&] {
        if (!listener->iSender->Lock())
            return false;
        int32 count = listener->iSender->CountOpponents();
        listener->iSender->Unlock();
        return count == 1;
    }));
    ASSERT_TRUE(listener->iSender->Lock());
    void* senderPeer = listener->iSender->iLOpponents.ItemAt(0);
    listener->iSender->Unlock();
    // Equal addresses in two separate objects: the listener and the sender each hold their own
    // Opponent.
    EXPECT_NE(senderPeer, listener->iLOpponents.ItemAt(0));
    EXPECT_TRUE(Equal(static_cast<Opponent*>(senderPeer)->iNaAddress,
                      static_cast<Opponent*>(listener->iLOpponents.ItemAt(0))->iNaAddress));
}

} // namespace
