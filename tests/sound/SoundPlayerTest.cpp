#include "DiskAudioOutput.h"
#include "TestSounds.h"

#include "sound/soundThread.h"

#include "platform/app/Message.h"
#include "platform/game/SimpleGameSound.h"
#include "platform/storage/Entry.h"
#include "platform/storage/Path.h"
#include "protocol/MessageCodes.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The sound player, telling the test each time it has handled a message.
class observedSoundThread : public soundThread
{
public:
    void MessageReceived(BMessage* message) override
    {
        soundThread::MessageReceived(message);
        std::lock_guard<std::mutex> guard(mLock);
        ++mHandled;
        mChanged.notify_all();
    }

    // False when the player has not handled that many messages within a generous limit.
    bool waitForHandled(int count)
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, std::chrono::seconds(20), [&] { return mHandled >= count; });
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    int mHandled = 0;
};

// The player loads its effects on its own thread before its first request, and the sound
// device opens with the first sound made: one effect made here, once for the process, keeps
// the output running from the start of every test, also of those whose player runs without
// sounds.
void openSoundDevice()
{
    static std::unique_ptr<BSimpleGameSound> opener = [] {
        const std::string file = soundsBesideExecutable() + "/" + effectFiles().front().fileName;
        entry_ref ref;
        get_ref_for_path(file.c_str(), &ref);
        return std::make_unique<BSimpleGameSound>(&ref);
    }();
}

BMessage pauseRequest(bool paused)
{
    BMessage request(kMsgPause);
    request.AddBool("paused", paused);
    return request;
}

BMessage playRequest(int16 value)
{
    BMessage request(kMsgPlaySound);
    request.AddInt16("sound", value);
    return request;
}

class SoundPlayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApplication();
        openSoundDevice();
        mPlayer = new observedSoundThread;
    }

    void TearDown() override
    {
        if (mPlayer != nullptr)
            quitPlayer();
        // Let what was mixed before the quit reach the file, so the next test starts silent.
        mOutput.samplesAfter(mOutput.size() + DiskAudioOutput::kLagBytes, 0.0);
    }

    void quitPlayer()
    {
        ASSERT_TRUE(mPlayer->Lock());
        mPlayer->Quit();
        mPlayer = nullptr;
    }

    // Posts the requests, waits until the player has handled them, and answers the output
    // from just before the first request until listenSeconds after the last was handled.
    std::vector<int16_t> outputOf(std::vector<BMessage> requests, double listenSeconds)
    {
        const int64_t before = mOutput.size();
        for (BMessage& request : requests)
            EXPECT_EQ(mPlayer->PostMessage(&request), B_OK);
        mHandled += static_cast<int>(requests.size());
        EXPECT_TRUE(mPlayer->waitForHandled(mHandled));
        const double handling = DiskAudioOutput::secondsOf(mOutput.size() - before);
        return mOutput.samplesAfter(before, handling + listenSeconds);
    }

    // Plays each effect in turn and checks that what sounds is as long as that effect's
    // file, or silence for the effect given as missing.
    void expectEachEffectPlaysItsFile(int missing)
    {
        for (const EffectFile& effect : effectFiles()) {
            SCOPED_TRACE(effect);
            const double length = effectSeconds(effect.fileName);
            ASSERT_GT(length, 0.0);
            double heard = soundingSeconds(outputOf({playRequest(effect.which)}, length + 0.2));
            if (effect.which == missing)
                EXPECT_EQ(heard, 0.0);
            else
                EXPECT_NEAR(heard, length, 0.02);
        }
    }

    DiskAudioOutput& mOutput = DiskAudioOutput::instance();
    observedSoundThread* mPlayer = nullptr;
    int mHandled = 0;
};

TEST_F(SoundPlayer, Built_IsAnUnnamedLooperOfPriorityTenWithRoomForAHundredRequests)
{
    EXPECT_STREQ(mPlayer->Name(), "");
    EXPECT_EQ(mPlayer->Priority(), 10);
    EXPECT_EQ(mPlayer->QueueCapacity(), 100);
}

TEST_F(SoundPlayer, PlayRequest_ForEachEffect_SoundsThatEffectsFileFromBesideTheProgram)
{
    mPlayer->Run();
    expectEachEffectPlaysItsFile(-1);
}

TEST_F(SoundPlayer, PlayRequest_OutsideTheEffectsOrMalformed_StaysSilent)
{
    mPlayer->Run();
    std::vector<BMessage> requests = {playRequest(7), playRequest(-1), playRequest(32767),
                                      playRequest(-32768), BMessage(kMsgPlaySound)};
    BMessage wrongType(kMsgPlaySound);
    wrongType.AddInt32("sound", gsNewGame);
    requests.push_back(wrongType);
    BMessage otherCode('plaz');
    otherCode.AddInt16("sound", gsNewGame);
    requests.push_back(otherCode);

    EXPECT_EQ(soundingSeconds(outputOf(requests, 0.4)), 0.0);
}

TEST_F(SoundPlayer, GainRequest_BeforeTheEffectsLoad_TheyPlaySilentUntilItRises)
{
    mPlayer->Run();
    const double length = effectSeconds("newGame.aiff");
    // The effects load with the first request to play; the gain asked before holds for them.
    BMessage gain(kMsgEffectsGain);
    gain.AddFloat("gain", 0);
    EXPECT_EQ(soundingSeconds(outputOf({gain, playRequest(gsNewGame)}, length + 0.2)), 0.0);
    gain.ReplaceFloat("gain", 1);
    EXPECT_NEAR(soundingSeconds(outputOf({gain, playRequest(gsNewGame)}, length + 0.2)), length,
                0.02);
}

TEST_F(SoundPlayer, OneFileMissing_PlayRequests_ThatEffectSilentOthersSound)
{
    ScratchDirectory scratch;
    const std::string folder = scratch.file("ZuffSounds");
    std::filesystem::create_directory(folder);
    for (const EffectFile& effect : effectFiles()) {
        if (effect.which != gsFireProjectile)
            std::filesystem::copy_file(soundsBesideExecutable() + "/" + effect.fileName,
                                       folder + "/" + effect.fileName);
    }
    const BPath directory(folder.c_str());
    for (const EffectFile& effect : effectFiles())
        mPlayer->LoadSound(directory, effect.fileName, effect.which);
    mPlayer->Run();

    expectEachEffectPlaysItsFile(gsFireProjectile);
}

TEST_F(SoundPlayer, SoundsFolderMissing_EveryPlayRequest_StaysSilent)
{
    ScratchDirectory scratch;
    const BPath directory(scratch.file("ZuffSounds").c_str());
    for (const EffectFile& effect : effectFiles())
        mPlayer->LoadSound(directory, effect.fileName, effect.which);
    mPlayer->Run();

    std::vector<BMessage> requests;
    for (const EffectFile& effect : effectFiles())
        requests.push_back(playRequest(effect.which));
    EXPECT_EQ(soundingSeconds(outputOf(requests, 0.4)), 0.0);
}

TEST_F(SoundPlayer, BurstOfRequestsFromSeveralThreads_AllHandledAndHeard)
{
    // More requests than the queue holds and more overlapping sounds than there are
    // channels, as when shots, hits and thrust come together from the game and the
    // application threads.
    mPlayer->Run();
    const int64_t before = mOutput.size();
    constexpr int kThreads = 3;
    constexpr int kRequestsEach = 80;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([this, t] {
            for (int i = 0; i < kRequestsEach; ++i) {
                BMessage request = playRequest(static_cast<int16>((t + i) % kGameSoundCount));
                mPlayer->PostMessage(&request);
            }
        });
    }
    for (std::thread& poster : posters)
        poster.join();
    ASSERT_TRUE(mPlayer->waitForHandled(kThreads * kRequestsEach));

    EXPECT_GT(soundingSeconds(mOutput.samplesAfter(before, 0.5)), 0.0);
}

TEST_F(SoundPlayer, QuitWhileAnEffectPlays_OutputFallsSilent)
{
    mPlayer->Run();
    ASSERT_GT(soundingSeconds(outputOf({playRequest(gsShipExplosion)}, 0.2)), 0.0);
    quitPlayer();

    const int64_t afterQuit = mOutput.size() + DiskAudioOutput::kLagBytes;
    EXPECT_EQ(soundingSeconds(mOutput.samplesAfter(afterQuit, 0.4)), 0.0);
}

TEST_F(SoundPlayer, Paused_StopsWhatPlaysAndStartsNothing_ResumedPlaysAgain)
{
    mPlayer->Run();
    ASSERT_GT(soundingSeconds(outputOf({playRequest(gsShipExplosion)}, 0.2)), 0.0);
    outputOf({pauseRequest(true)}, 0.0);
    const int64_t afterPause = mOutput.size() + DiskAudioOutput::kLagBytes;
    EXPECT_EQ(soundingSeconds(mOutput.samplesAfter(afterPause, 0.4)), 0.0);

    EXPECT_EQ(soundingSeconds(outputOf({playRequest(gsFireProjectile)}, 0.3)), 0.0);
    EXPECT_GT(soundingSeconds(outputOf({pauseRequest(false), playRequest(gsFireProjectile)}, 0.3)),
              0.0);
}

} // namespace
