// Why the game stands still: the player's P and the keyboard gone to another program, each
// told to the game windows once per change, and the copies that the driver sends meanwhile.
#include "HubTestApp.h"

#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "world/ringMaster.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Plays lists of pause events to a HubTestApp and checks, after each step, whether it is paused
// and how many pause notices it has posted to one window. A PauseCase pairs each event with the
// state expected afterwards, and the fixture counts the notices among the posts that the test
// application keeps. The expected count is not written in the table but follows from the changes
// between neighbouring states. A separate test sends ringMaster copies before and during a pause
// and compares pointers to see which copy is current.
enum class Event
{
    kPressP,
    kKeyboardGone,
    kKeyboardBack
};

struct Step
{
    Event event;
    bool paused; // afterwards
};

struct PauseCase
{
    const char* name;
    bool pauseWhenInactive;
    std::vector<Step> steps;
};

class PauseReasonsTest : public ::testing::TestWithParam<PauseCase>
{
protected:
    void SetUp() override
    {
        app = std::make_unique<HubTestApp>();
        app->recordWindow(window, 0);
    }

    // Counts from the start of the test, so the result only grows; posts to other windows and
    // posts with another code are left out.
    int pauseNotices() const
    {
        int count = 0;
        for (const WindowPost& post : app->posts)
            count += post.window == window && post.what == kMsgPause ? 1 : 0;
        return count;
    }

    std::unique_ptr<HubTestApp> app;
    zuffWindow* const window = pretendWindow(1);
};

TEST_P(PauseReasonsTest, EachEvent_PausesOrResumes_WindowsToldOfEachChange)
{
    app->iBPauseWhenInactive = GetParam().pauseWhenInactive;
    bool paused = false;
    int changes = 0;
    for (size_t i = 0; i < GetParam().steps.size(); i++) {
        const Step& step = GetParam().steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        switch (step.event) {
        case Event::kPressP:
            app->togglePause();
            break;
        case Event::kKeyboardGone:
            app->AppActivated(false);
            break;
        case Event::kKeyboardBack:
            app->AppActivated(true);
            break;
        }
        // A step that leaves the state as it was must post nothing. For P, keyboard gone, keyboard
        // back, P the states are true, true, true, false, so the expected counts are 1, 1, 1, 2.
        changes += step.paused != paused ? 1 : 0;
        paused = step.paused;
        EXPECT_EQ(step.paused, app->isPaused());
        EXPECT_EQ(changes, pauseNotices());
    }
}

const Event P = Event::kPressP;
const Event kGone = Event::kKeyboardGone;
const Event kBack = Event::kKeyboardBack;

INSTANTIATE_TEST_SUITE_P(
    Reasons, PauseReasonsTest,
    ::testing::Values(
        PauseCase{"PAgainResumes", true, {{P, true}, {P, false}, {P, true}}},
        PauseCase{"KeyboardBackResumesWhatItPaused",
                  true,
                  {{kGone, true}, {kBack, false}, {kBack, false}}},
        PauseCase{"KeyboardBackLeavesThePlayersPause",
                  true,
                  {{P, true}, {kGone, true}, {kBack, true}, {P, false}}},
        PauseCase{
            "PResumesTheKeyboardsPauseToo", true, {{kGone, true}, {P, false}, {kBack, false}}},
        PauseCase{"KeyboardIgnoredWhenSwitchedOff",
                  false,
                  {{kGone, false}, {kBack, false}, {P, true}, {kGone, true}, {P, false}}}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return info.param.name; });

TEST(PausedCopies, CopiesFromTheDriverWhilePaused_WaitForTheResume_OnlyTheNewestTaken)
{
    HubTestApp app;
    ringMaster* before = new ringMaster(nullptr);
    auto arrives = [&](ringMaster* copy) {
        BMessage message(kMsgNewSnapshot);
        message.AddPointer("ringMaster", copy);
        app.newRingMaster(&message);
    };
    arrives(before);
    app.togglePause();
    // The two ticks the driver ran before it heard of the pause.
    arrives(new ringMaster(nullptr));
    // Kept by pointer, since two copies wait at the resume and only their addresses tell them
    // apart.
    ringMaster* newest = new ringMaster(nullptr);
    arrives(newest);
    EXPECT_EQ(before, app.getCurrentRm()) << "the picture changed under \"Paused\"";

    app.togglePause();
    EXPECT_EQ(newest, app.getCurrentRm());
    EXPECT_TRUE(app.owns(newest));
}

} // namespace
