/*
 * Turns local objects into payloads and hands them to each peer in its list. Send runs on the
 * caller's thread and does no more than archive the object and post the archive; the looper's
 * thread later frames it and passes it to the peers. The peer list has no lock of its own: once
 * the loop runs, changes to it arrive as messages too, so they take their turn with the sends.
 */
#include "net/OpponentSender.h"

#include "net/Opponent.h"
#include "net/PayloadWriter.h"
#include "platform/app/Message.h"
#include "platform/net/NetBuffer.h"
#include "protocol/MessageCodes.h"
#include "world/gameObject.h"

namespace {

const int32 kSenderPriority = 10;
const int32 kSenderQueue = 100;

} // namespace

OpponentSender::OpponentSender() : BLooper("OpponentSender", kSenderPriority, kSenderQueue) {}

OpponentSender::~OpponentSender()
{
    for (int32 i = 0; i < iLOpponents.CountItems(); i++)
        delete static_cast<Opponent*>(iLOpponents.ItemAt(i));
}

void OpponentSender::Send(gameObject* object)
{
    if (object == nullptr)
        return;
    BMessage archive(0);
    // The archive is made before returning, so the queued message does not refer to the object and
    // the caller may change or delete it afterwards.
    object->Archive(&archive, true);
    BMessage message(kMsgSendGameObject);
    message.AddMessage("GameObject", &archive);
    message.AddInt32("GOC", static_cast<int32>(object->gameObjectCode()));
    PostMessage(&message);
}

void OpponentSender::MessageReceived(BMessage* message)
{
    void* pointer = nullptr;
    switch (message->what) {
    case kMsgAddOpponent:
        if (message->FindPointer("Opponent", &pointer) == B_OK && pointer != nullptr)
            iLOpponents.AddItem(pointer);
        break;
    case kMsgRemoveOpponent:
        // RemoveItem succeeds only for a pointer in the list, so an unknown peer, or one removed
        // already, is not deleted.
        if (message->FindPointer("Opponent", &pointer) == B_OK && iLOpponents.RemoveItem(pointer))
            delete static_cast<Opponent*>(pointer);
        break;
    case kMsgSendGameObject: {
        BMessage archive;
        int32 kind = 0;
        if (message->FindMessage("GameObject", &archive) != B_OK ||
            message->FindInt32("GOC", &kind) != B_OK)
            break;
        BNetBuffer payload;
        // The payload is framed once and the same buffer serves each peer. An archive that cannot
        // be framed is sent to none of them.
        if (appendPayload(payload, kind, archive) != B_OK)
            break;
        for (int32 i = 0; i < iLOpponents.CountItems(); i++)
            static_cast<Opponent*>(iLOpponents.ItemAt(i))->Send(payload);
        break;
    }
    default:
        break;
    }
}
