#include "MessageRecorders.h"

#include "Drain.h"

#include "protocol/MessageCodes.h"
#include "world/gameObject.h"

#include <gtest/gtest.h>

void RecordingSoundPlayer::MessageReceived(BMessage* message)
{
    log.record(*message);
}

RecordedMessages::RecordedMessages() : mSounds(new RecordingSoundPlayer)
{
    mSounds->Run();
    gameObject::setSoundThread(mSounds);
}

RecordedMessages::~RecordedMessages()
{
    gameObject::setSoundThread(nullptr);
    // Quit needs the looper's lock and frees the looper itself, so mSounds is not deleted here.
    if (mSounds->Lock())
        mSounds->Quit();
}

void RecordedMessages::settle()
{
    mApplication.sync();
    EXPECT_TRUE(drain(*mSounds, mSounds->log)) << "the sound player did not handle its requests";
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

std::vector<float> RecordedMessages::shieldsReported()
{
    settle();
    std::vector<float> values;
    for (const BMessage& message : mApplication.log().with(kMsgShields)) {
        float shields = -1;
        message.FindFloat("shields", &shields);
        values.push_back(shields);
    }
    return values;
}
