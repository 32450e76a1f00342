#include "MessageRecorders.h"

#include "protocol/MessageCodes.h"
#include "platform/app/AppDefs.h"
#include "world/gameObject.h"

#include <chrono>

namespace {

const uint32 kMarker = 'mark';

} // namespace

void MessageLog::add(const BMessage& message)
{
    std::lock_guard<std::mutex> hold(mLock);
    mMessages.push_back(message);
    mArrived.notify_all();
}

std::vector<BMessage> MessageLog::with(uint32 what) const
{
    std::lock_guard<std::mutex> hold(mLock);
    std::vector<BMessage> found;
    for (const BMessage& message : mMessages) {
        if (message.what == what)
            found.push_back(message);
    }
    return found;
}

size_t MessageLog::size() const
{
    std::lock_guard<std::mutex> hold(mLock);
    size_t count = 0;
    for (const BMessage& message : mMessages) {
        if (message.what != kMarker)
            count++;
    }
    return count;
}

void MessageLog::clear()
{
    std::lock_guard<std::mutex> hold(mLock);
    mMessages.clear();
}

bool MessageLog::waitFor(uint32 what, int32 marker)
{
    std::unique_lock<std::mutex> hold(mLock);
    return mArrived.wait_for(hold, std::chrono::seconds(20), [&] {
        for (auto it = mMessages.begin(); it != mMessages.end(); ++it) {
            int32 value = 0;
            if (it->what == what && it->FindInt32("marker", &value) == B_OK && value == marker) {
                mMessages.erase(it);
                return true;
            }
        }
        return false;
    });
}

bool drain(BLooper& looper, MessageLog& log)
{
    static std::atomic<int32> nextMarker{1};
    int32 marker = nextMarker++;
    BMessage message(kMarker);
    message.AddInt32("marker", marker);
    if (looper.PostMessage(&message) != B_OK)
        return false;
    return log.waitFor(kMarker, marker);
}

RecordingApplication::RecordingApplication()
    : BApplication("application/x-vnd.quellorbs-world-tests")
{
}

void RecordingApplication::MessageReceived(BMessage* message)
{
    log.add(*message);
}

void RecordingSoundPlayer::MessageReceived(BMessage* message)
{
    log.add(*message);
}

RecordedMessages::RecordedMessages()
    : mApplication(new RecordingApplication), mSounds(new RecordingSoundPlayer)
{
    mApplicationThread = std::thread([this] { mApplication->Run(); });
    mSounds->Run();
    gameObject::setSoundThread(mSounds);
}

RecordedMessages::~RecordedMessages()
{
    gameObject::setSoundThread(nullptr);
    if (mSounds->Lock())
        mSounds->Quit();
    mApplication->PostMessage(B_QUIT_REQUESTED);
    mApplicationThread.join();
    delete mApplication;
}

void RecordedMessages::settle()
{
    drain(*mApplication, mApplication->log);
    drain(*mSounds, mSounds->log);
}

std::vector<int16> RecordedMessages::soundsPlayed()
{
    std::vector<int16> played;
    for (const BMessage& request : mSounds->log.with(kMsgPlaySound)) {
        int16 sound = -1;
        request.FindInt16("sound", &sound);
        played.push_back(sound);
    }
    return played;
}
