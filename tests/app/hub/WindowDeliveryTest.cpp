// How the hub reaches a window that may have closed while its request was on the way: by
// its address, which is looked up and never followed.
#include "Eventually.h"

#include "platform/app/Looper.h"
#include "platform/app/Message.h"
#include "platform/kernel/OS.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class CountingLooper : public BLooper
{
public:
    explicit CountingLooper(std::atomic<int>* received) : mReceived(received) {}
    void MessageReceived(BMessage* message) override
    {
        if (message->what == 'nwrm')
            ++*mReceived;
        else
            BLooper::MessageReceived(message);
    }

private:
    std::atomic<int>* mReceived;
};

TEST(WindowDelivery, LooperAlive_MessageArrivesEvenWhileItsLockIsHeld)
{
    std::atomic<int> received{0};
    CountingLooper* window = new CountingLooper(&received);
    window->Run();
    ASSERT_TRUE(window->Lock());
    BMessage copy('nwrm');
    EXPECT_EQ(B_OK, BLooper::PostMessageIfAlive(window, &copy));
    window->Unlock();
    EXPECT_TRUE(eventually([&] { return received.load() == 1; }));
    window->Lock();
    window->Quit();
}

TEST(WindowDelivery, LooperGone_RefusedWithoutTouchingIt)
{
    std::atomic<int> received{0};
    CountingLooper* window = new CountingLooper(&received);
    window->Run();
    window->Lock();
    window->Quit();
    BMessage copy('nwrm');
    // Under the address sanitizer a look at the freed window would be reported here.
    EXPECT_EQ(B_BAD_VALUE, BLooper::PostMessageIfAlive(window, &copy));
    EXPECT_EQ(B_BAD_VALUE, BLooper::LockLooper(window, 0));
}

TEST(WindowDelivery, NoMessage_Refused)
{
    std::atomic<int> received{0};
    CountingLooper* window = new CountingLooper(&received);
    EXPECT_EQ(B_BAD_VALUE, BLooper::PostMessageIfAlive(window, nullptr));
    window->Quit();
}

} // namespace
