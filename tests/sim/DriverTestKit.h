#pragma once

// What the driver's tests share: an object whose motion costs a chosen amount of test clock
// time, and an application that collects the snapshots.

#include "Drain.h"
#include "TestClock.h"

#include "platform/app/Application.h"
#include "platform/kernel/OS.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// A rock-typed object (so no new wave is thrown) whose every move costs workTime of the
// installed test clock and runs onMove, on the driver's thread. It raises *deleted when it
// goes.
class CostlyObject : public gameObject
{
public:
    CostlyObject(ringMaster** handle, TestClock* clock, bigtime_t workTime)
        : gameObject(1.0f, handle), mClock(clock), mWorkTime(workTime)
    {
        setLocation(0, 0, 0);
        setMom(0, 0, 0);
    }
    ~CostlyObject() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }

    void move() override
    {
        if (mClock != nullptr)
            mClock->advance(mWorkTime);
        if (onMove)
            onMove();
        gameObject::move();
    }

    // The input object's commands, on the driver's thread.
    void command(unsigned char command) override
    {
        if (onCommand)
            onCommand(command);
    }

    std::function<void()> onMove;
    std::function<void(unsigned char)> onCommand;
    std::atomic<bool>* deleted = nullptr;
    BArchivable* Instantiate(BMessage*) override { return nullptr; }
    void draw(zuffView&) const override {}
    void setupLighting() const override {}
    ObjectKind type() const override { return ObjectKind::kRock; }
    uint32 gameObjectCode() const override { return 'test'; }
    gameObject* duplicate() const override
    {
        // Snapshots never move, so their copies need no clock.
        CostlyObject* copy = new CostlyObject(*this);
        copy->mClock = nullptr;
        copy->onMove = nullptr;
        copy->onCommand = nullptr;
        copy->deleted = nullptr;
        return copy;
    }

private:
    CostlyObject(const CostlyObject& other) = default;

    TestClock* mClock;
    bigtime_t mWorkTime;
};

// What one published snapshot showed.
struct SnapshotSeen
{
    bigtime_t time;
    int32 objectCount;
    std::vector<int16> identifiers;
    std::vector<float> xs;
    float score;
    SnapshotStamp stamp;
    uint64 digest;
};

// An application, run on a thread of the test's, that takes every 'nwrm' snapshot, notes
// what it holds and deletes it, as the real application does when no window needs it. It
// records the markers of drain() and counts the other messages it is sent.
class SnapshotCollector : public Drainable<BApplication>
{
public:
    SnapshotCollector();
    void MessageReceived(BMessage* message) override;

    // Waits until count snapshots have arrived (false after a generous real-time limit).
    bool waitFor(size_t count);
    std::vector<SnapshotSeen> seen();
    // How many messages with that code other than snapshots and markers arrived.
    int32 countOf(uint32 what);
    // Copies of them, in order.
    std::vector<BMessage> messagesWith(uint32 what);

private:
    std::mutex mMutex;
    std::vector<SnapshotSeen> mSeen;
    std::vector<BMessage> mOthers;
};
