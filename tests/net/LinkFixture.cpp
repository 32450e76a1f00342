/*
 * Runs the receiving side of the opponent link against a real listener on loopback. Datagrams sent
 * by a test's endpoints pass through the listener's thread, which hands finished objects to the
 * driver, and the driver stores them for the test thread to wait for and inspect. Two threads
 * therefore share the stored objects, and each access takes the mutex.
 */
#include "LinkFixture.h"

#include "Eventually.h"

#include "net/PayloadWriter.h"
#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"

RecordingDriver::RecordingDriver() : zuffMoveThread(nullptr, kStandaloneMode) {}

RecordingDriver::~RecordingDriver() = default;

void RecordingDriver::MessageReceived(BMessage* message)
{
    void* pointer = nullptr;
    if (message->what == kMsgAddGameObject &&
        message->FindPointer("gameObject", &pointer) == B_OK) {
        // The message carries a bare pointer, and storing it in a unique_ptr makes this driver the
        // owner. Without the pointer, the message goes to the base class like the others.
        std::lock_guard<std::mutex> lock(mMutex);
        mObjects.emplace_back(static_cast<gameObject*>(pointer));
        return;
    }
    zuffMoveThread::MessageReceived(message);
}

bool RecordingDriver::waitFor(size_t wanted)
{
    return eventually([&] { return count() >= wanted; });
}

size_t RecordingDriver::count()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mObjects.size();
}

uint32 RecordingDriver::kindOf(size_t index)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // An index past the end gives 0, and -1 in idOf, so a missing object fails a comparison
    // instead of reading out of range.
    return index < mObjects.size() ? mObjects[index]->gameObjectCode() : 0;
}

int16 RecordingDriver::idOf(size_t index)
{
    std::lock_guard<std::mutex> lock(mMutex);
    return index < mObjects.size() ? mObjects[index]->iI16GoId : -1;
}

BNetBuffer payloadOf(const gameObject& object)
{
    BMessage archive(0);
    object.Archive(&archive, true);
    return payloadOf(static_cast<int32>(object.gameObjectCode()), archive);
}

BNetBuffer payloadOf(int32 kind, const BMessage& archive)
{
    BNetBuffer payload;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_EQ(appendPayload(payload, kind, archive), B_OK);
    return payload;
}

void LinkTest::SetUp()
{
    driver = new RecordingDriver();
    driver->Run();
    // Port 0 lets the system choose a free one, so the real address has to be read back
    // afterwards.
    listener = std::make_unique<CombatListener>(driver, 0);
    ASSERT_TRUE(listener->IsListening());
    listenerAddress = listener->Address();
    listener->Go();
}

void LinkTest::TearDown()
{
    // The listener goes first, since its thread hands objects to the driver. Quit then needs the
    // looper's lock and deletes the running looper itself, which is why driver is never deleted
    // here.
    listener.reset();
    senders.clear();
    if (driver->Lock())
        driver->Quit();
    ringMaster::sOlOpponentListener = nullptr;
    ringMaster::sListenerSend = nullptr;
}

BNetEndpoint& LinkTest::newSender()
{
    senders.push_back(std::make_unique<BNetEndpoint>());
    EXPECT_EQ(senders.back()->Bind(BNetAddress("127.0.0.1", 0)), B_OK);
    // The endpoint lives behind a unique_ptr, so this reference survives later growth of the
    // vector.
    return *senders.back();
}

void LinkTest::send(BNetEndpoint& from, const BNetBuffer& bytes)
{
    send(from, bytes.Data(), bytes.Size());
}

void LinkTest::send(BNetEndpoint& from, const void* bytes, size_t size)
{
    ASSERT_EQ(from.SendTo(bytes, size, listenerAddress), static_cast<int32>(size));
}
