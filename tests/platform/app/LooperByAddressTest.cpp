// A looper known only by an address that came in a message, as the application's hub knows
// its game windows: the address is looked up and never followed, so a looper that has
// quit meanwhile is refused without being touched.
#include "RecordingLooper.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LooperByAddress, LooperAlive_MessageArrivesEvenWhileItsLockIsHeld)
{
    RecordingLooper* window = new RecordingLooper;
    window->Run();
    ASSERT_TRUE(window->Lock());
    BMessage copy('nwrm');
    EXPECT_EQ(B_OK, BLooper::PostMessageIfAlive(window, &copy));
    window->Unlock();
    EXPECT_TRUE(window->waitForHandled(1));
    std::vector<HandledMessage> handled = window->handledSoFar();
    ASSERT_EQ(1u, handled.size());
    EXPECT_EQ(uint32('nwrm'), handled[0].what);
    window->Lock();
    window->Quit();
}

TEST(LooperByAddress, LooperGone_RefusedWithoutTouchingIt)
{
    RecordingLooper* window = new RecordingLooper;
    window->Run();
    window->Lock();
    window->Quit();
    BMessage copy('nwrm');
    // Under the address sanitizer a look at the freed window would be reported here.
    EXPECT_EQ(B_BAD_VALUE, BLooper::PostMessageIfAlive(window, &copy));
    EXPECT_EQ(B_BAD_VALUE, BLooper::LockLooper(window, 0));
}

TEST(LooperByAddress, NoMessage_Refused)
{
    RecordingLooper* window = new RecordingLooper;
    EXPECT_EQ(B_BAD_VALUE, BLooper::PostMessageIfAlive(window, nullptr));
    window->Quit();
}

} // namespace
