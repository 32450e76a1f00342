#include "DriverTestKit.h"

#include "Eventually.h"

#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "world/WorldDigest.h"
#include "world/ringMaster.h"

#include <algorithm>

SnapshotCollector::SnapshotCollector()
    : Drainable<BApplication>("application/x-vnd.quellorbs-driver-test")
{
}

void SnapshotCollector::MessageReceived(BMessage* message)
{
    if (message->what != kMsgNewSnapshot) {
        if (message->what != kDrainMarker) {
            std::lock_guard<std::mutex> lock(mMutex);
            mOthers.push_back(*message);
        }
        Drainable<BApplication>::MessageReceived(message);
        return;
    }
    void* pointer = nullptr;
    if (message->FindPointer("ringMaster", &pointer) != B_OK)
        return;
    ringMaster* snapshot = static_cast<ringMaster*>(pointer);
    SnapshotSeen seen{
        system_time(),         snapshot->iBlObjects.CountItems(), {}, {}, snapshot->iGlfScore, {},
        worldDigest(*snapshot)};
    seen.stamp = snapshot->iSsStamp;
    for (int32 i = 0; i < snapshot->iBlObjects.CountItems(); i++) {
        gameObject* object = static_cast<gameObject*>(snapshot->iBlObjects.ItemAt(i));
        seen.identifiers.push_back(object->iI16GoId);
        seen.xs.push_back(object->iGlfX);
    }
    delete snapshot;

    std::lock_guard<std::mutex> lock(mMutex);
    mSeen.push_back(seen);
}

bool SnapshotCollector::waitFor(size_t count)
{
    // seen() locks the mutex on each try, so waitFor must not hold it.
    return eventually([&] { return seen().size() >= count; });
}

std::vector<SnapshotSeen> SnapshotCollector::seen()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mSeen;
}

int32 SnapshotCollector::countOf(uint32 what)
{
    return static_cast<int32>(messagesWith(what).size());
}

std::vector<BMessage> SnapshotCollector::messagesWith(uint32 what)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<BMessage> found;
    for (const BMessage& message : mOthers) {
        if (message.what == what)
            found.push_back(message);
    }
    return found;
}
