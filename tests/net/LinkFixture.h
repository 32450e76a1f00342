#pragma once

// What the opponent link's tests share: a simulation driver that keeps what it is handed,
// payloads made as the sender makes them, and a running listener with endpoints to send
// to it from.

#include "net/CombatListener.h"
#include "platform/net/NetBuffer.h"
#include "platform/net/NetEndpoint.h"
#include "sim/zuffMoveThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

class gameObject;

// The real driver, keeping the objects that 'gobj' hands it instead of playing them.
class RecordingDriver : public zuffMoveThread
{
public:
    RecordingDriver();
    ~RecordingDriver() override;
    void MessageReceived(BMessage* message) override;

    // Waits until count objects have arrived; false after a generous time.
    bool waitFor(size_t count);
    size_t count();
    // What the index-th object arrived as: its kind code and identifier.
    uint32 kindOf(size_t index);
    int16 idOf(size_t index);

private:
    std::mutex mMutex;
    std::vector<std::unique_ptr<gameObject>> mObjects;
};

// One payload for the object's archive, as the sender builds it.
BNetBuffer payloadOf(const gameObject& object);
// One payload of any kind code around any archive.
BNetBuffer payloadOf(int32 kind, const BMessage& archive);

// A listener on a free loopback port, started, with a recording driver behind it.
class LinkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new endpoint bound to a free loopback port, to send from.
    BNetEndpoint& newSender();
    void send(BNetEndpoint& from, const BNetBuffer& bytes);
    void send(BNetEndpoint& from, const void* bytes, size_t size);

    RecordingDriver* driver = nullptr;
    std::unique_ptr<CombatListener> listener;
    BNetAddress listenerAddress;
    std::vector<std::unique_ptr<BNetEndpoint>> senders;
};
