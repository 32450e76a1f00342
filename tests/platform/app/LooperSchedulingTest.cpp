// How a looper's priority reaches the host's scheduler: real-time round-robin from the
// real-time display priority up where the process may have it, the normal scheduler
// otherwise and below (with a short slice for those high priorities), and never an error.
#include "Eventually.h"

#include "platform/app/Looper.h"
#include "platform/app/Message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace {

// Notes, on its own thread, how the host schedules that thread.
class SchedulingProbe : public BLooper
{
public:
    explicit SchedulingProbe(int32 priority) : BLooper("scheduling probe", priority) {}

    void MessageReceived(BMessage* message) override
    {
        if (message->what != 'look') {
            BLooper::MessageReceived(message);
            return;
        }
        policy = sched_getscheduler(0);
        timerSlack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
        slice = sliceOfThisThread();
        looked = true;
    }

    std::atomic<int> policy{-1};
    std::atomic<long> timerSlack{-1};
    std::atomic<long> slice{-1};
    std::atomic<bool> looked{false};

private:
    // The fair scheduler's slice of the calling thread in nanoseconds, -1 where the kernel
    // does not show it.
    static long sliceOfThisThread()
    {
        std::ifstream sched("/proc/thread-self/sched");
        std::string line;
        while (std::getline(sched, line)) {
            if (line.rfind("se.slice", 0) == 0)
                return std::atol(line.substr(line.find(':') + 1).c_str());
        }
        return -1;
    }
};

struct Seen
{
    bool handled;
    int policy;
    long timerSlack;
    long slice;
};

Seen runProbe(int32 priority)
{
    SchedulingProbe* probe = new SchedulingProbe(priority);
    probe->Run();
    probe->PostMessage('look');
    Seen seen = {eventually([&] { return probe->looked.load(); }), probe->policy, probe->timerSlack,
                 probe->slice};
    if (probe->Lock())
        probe->Quit();
    return seen;
}

// Whether a new thread of this process may run real-time at all.
bool realTimeGranted()
{
    bool granted = false;
    std::thread([&] {
        sched_param parameters = {};
        parameters.sched_priority = sched_get_priority_min(SCHED_RR);
        granted = pthread_setschedparam(pthread_self(), SCHED_RR, &parameters) == 0;
    }).join();
    return granted;
}

// Takes the right to real-time scheduling from the calling thread, and from the threads it
// starts, as an ordinary user lacks it: CAP_SYS_NICE goes (capabilities are the thread's
// own), and the process's real-time allowance is 0 until the object goes.
class RealTimeRefused
{
public:
    RealTimeRefused()
    {
        getrlimit(RLIMIT_RTPRIO, &mSaved);
        rlimit none = {0, mSaved.rlim_max};
        mReady = setrlimit(RLIMIT_RTPRIO, &none) == 0;
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        mReady = mReady && syscall(SYS_capget, &header, data) == 0;
        data[0].effective &= ~(1u << CAP_SYS_NICE);
        data[0].permitted &= ~(1u << CAP_SYS_NICE);
        data[0].inheritable &= ~(1u << CAP_SYS_NICE);
        mReady = mReady && syscall(SYS_capset, &header, data) == 0;
    }
    ~RealTimeRefused() { setrlimit(RLIMIT_RTPRIO, &mSaved); }
    bool ready() const { return mReady; }

private:
    rlimit mSaved = {};
    bool mReady = false;
};

struct PriorityCase
{
    int32 priority;
    bool asksForRealTime;
};

const PriorityCase kPriorities[] = {
    {B_LOW_PRIORITY, false},
    {B_NORMAL_PRIORITY, false},
    {B_DISPLAY_PRIORITY, false},
    {B_URGENT_DISPLAY_PRIORITY, false},
    {B_REAL_TIME_DISPLAY_PRIORITY, true},
    {B_URGENT_PRIORITY, true},
};

const long kOneMicrosecondSlack = 1000; // in nanoseconds
const long kShortSlice = 100000;        // in nanoseconds

// Whether the kernel lets a thread under the normal scheduler choose its slice (6.12 on).
bool slicesCanBeChosen()
{
    utsname system = {};
    int major = 0, minor = 0;
    return uname(&system) == 0 && std::sscanf(system.release, "%d.%d", &major, &minor) == 2 &&
           (major > 6 || (major == 6 && minor >= 12));
}

} // namespace

TEST(LooperScheduling, WhereRealTimeIsGranted_HighPrioritiesRunRoundRobin)
{
    if (!realTimeGranted())
        GTEST_SKIP() << "this process may not use real-time scheduling";
    for (const PriorityCase& c : kPriorities) {
        SCOPED_TRACE(c.priority);
        Seen seen = runProbe(c.priority);
        ASSERT_TRUE(seen.handled);
        EXPECT_EQ(c.asksForRealTime ? SCHED_RR : SCHED_OTHER, seen.policy);
        // A real-time thread's sleeps have no slack at all on newer kernels.
        if (c.asksForRealTime) {
            EXPECT_LE(seen.timerSlack, kOneMicrosecondSlack);
        }
    }
}

TEST(LooperScheduling, WhereRealTimeIsRefused_EveryPriorityRunsUnderTheNormalScheduler)
{
    // On a thread of its own, since the refusal stays with the thread.
    std::thread([] {
        RealTimeRefused refused;
        ASSERT_TRUE(refused.ready());
        ASSERT_FALSE(realTimeGranted());
        for (const PriorityCase& c : kPriorities) {
            SCOPED_TRACE(c.priority);
            Seen seen = runProbe(c.priority);
            ASSERT_TRUE(seen.handled);
            EXPECT_EQ(SCHED_OTHER, seen.policy);
            // Its sleeps still end on time as far as the normal scheduler allows, and its
            // wake-ups come before threads that run on.
            if (c.asksForRealTime) {
                EXPECT_EQ(kOneMicrosecondSlack, seen.timerSlack);
            }
            if (slicesCanBeChosen()) {
                EXPECT_EQ(c.asksForRealTime, seen.slice == kShortSlice) << seen.slice;
            }
        }
    }).join();
}
