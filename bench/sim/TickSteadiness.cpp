// How steadily the real simulation driver keeps its 33,333 µs period while six busy threads
// share the process's two cores with it. Each run is a child process pinned to CPUs 0 and 1
// from its start; one child keeps whatever scheduling the driver gets, another first gives
// up the right to real-time scheduling, so the driver runs under the normal scheduler. Each
// child reports the mean period and the spread of |period - 33,333 µs|.
#include "ArenaBuilder.h"

#include "platform/app/AppDefs.h"
#include "platform/app/Application.h"
#include "platform/app/Message.h"
#include "platform/kernel/OS.h"
#include "protocol/MessageCodes.h"
#include "sim/zuffMoveThread.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <linux/capability.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const int kBusyThreads = 6;
const bigtime_t kPeriod = zuffMoveThread::kTickPeriod;

// A still object that notes when the driver moves it: a fixed, short time after each tick
// began, on the driver's own thread.
class TickRecorder : public gameObject
{
public:
    TickRecorder(ringMaster** handle, std::vector<bigtime_t>* times, std::atomic<size_t>* count)
        : gameObject(1.0f, handle), mTimes(times), mCount(count)
    {
        setLocation(0, 0, 0);
        setMom(0, 0, 0);
    }

    void move() override
    {
        if (mTimes != nullptr) {
            size_t index = mCount->load(std::memory_order_relaxed);
            if (index < mTimes->size()) {
                (*mTimes)[index] = system_time();
                mCount->store(index + 1, std::memory_order_release);
            }
        }
        gameObject::move();
    }

    BArchivable* Instantiate(BMessage*) override { return nullptr; }
    void draw(zuffView&) const override {}
    void setupLighting() const override {}
    ObjectKind type() const override { return ObjectKind::kRock; } // no new wave is thrown
    uint32 gameObjectCode() const override { return 'tick'; }
    gameObject* duplicate() const override
    {
        TickRecorder* copy = new TickRecorder(*this);
        copy->mTimes = nullptr; // snapshots never move
        return copy;
    }

private:
    TickRecorder(const TickRecorder&) = default;
    std::vector<bigtime_t>* mTimes;
    std::atomic<size_t>* mCount;
};

// Takes the driver's snapshots and frees them, as the game does once no window draws them.
class SnapshotSink : public BApplication
{
public:
    SnapshotSink() : BApplication("application/x-vnd.quellorbs-bench-sim") {}
    void MessageReceived(BMessage* message) override
    {
        void* snapshot = nullptr;
        if (message->what == kMsgNewSnapshot &&
            message->FindPointer("ringMaster", &snapshot) == B_OK)
            delete static_cast<ringMaster*>(snapshot);
        else
            BApplication::MessageReceived(message);
    }
};

// Takes away CAP_SYS_NICE and any real-time allowance, as an ordinary user runs.
bool refuseRealTime()
{
    rlimit none = {0, 0};
    if (setrlimit(RLIMIT_RTPRIO, &none) != 0)
        return false;
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (__user_cap_data_struct& word : data) {
        word.effective &= ~(1u << CAP_SYS_NICE);
        word.permitted &= ~(1u << CAP_SYS_NICE);
        word.inheritable &= ~(1u << CAP_SYS_NICE);
    }
    return syscall(SYS_capset, &header, data) == 0;
}

bool pinToTwoCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(0, &cores);
    CPU_SET(1, &cores);
    return sched_setaffinity(0, sizeof cores, &cores) == 0;
}

// ", slice N us" for the thread's slice under the normal scheduler, where the host shows it.
std::string sliceOfThread(const char* task)
{
    std::ifstream sched(std::string("/proc/self/task/") + task + "/sched");
    std::string line;
    while (std::getline(sched, line)) {
        if (line.rfind("se.slice", 0) == 0) {
            long nanoseconds = std::atol(line.substr(line.find(':') + 1).c_str());
            return ", slice " + std::to_string(nanoseconds / 1000) + " us";
        }
    }
    return "";
}

// The scheduling policy of this process's thread of that name, by its /proc entry.
std::string policyOfThread(const char* name)
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return "?";
    std::string policy = "?";
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName != name)
            continue;
        int found = sched_getscheduler(std::atoi(entry->d_name));
        policy = found == SCHED_RR      ? "round-robin"
                 : found == SCHED_FIFO  ? "fifo"
                 : found == SCHED_OTHER ? "normal"
                                        : "other";
        if (found == SCHED_OTHER)
            policy += sliceOfThread(entry->d_name);
    }
    closedir(tasks);
    return policy;
}

struct Figures
{
    char policy[48];
    int ticks;
    double meanPeriod;
    double meanOffPercent;
    double p99Deviation;
    double worstDeviation;
};

Figures measure(int seconds)
{
    Figures figures = {};
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < kBusyThreads; i++) {
        busy.emplace_back([&stop] {
            volatile unsigned long spin = 0;
            while (!stop.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
    }

    SnapshotSink* application = new SnapshotSink;
    std::thread applicationThread([application] { application->Run(); });

    std::vector<bigtime_t> times(size_t(seconds) * 31 + 64);
    std::atomic<size_t> count{0};
    zuffMoveThread* driver = new zuffMoveThread(nullptr, zuffMoveThread::kStandaloneMode);
    driver->Run();
    ringMaster* arena = new ringMaster(&driver->iRmLive);
    putInPlay(*arena, new TickRecorder(&driver->iRmLive, &times, &count));
    BMessage init(kMsgInitArena);
    init.AddPointer("ringMaster", arena);
    driver->PostMessage(&init);

    snooze(bigtime_t(seconds) * 1000000);
    std::snprintf(figures.policy, sizeof figures.policy, "%s",
                  policyOfThread("zuffMoveThread").c_str());
    driver->PostMessage(kMsgStopTicking);
    if (driver->Lock())
        driver->Quit();
    application->PostMessage(B_QUIT_REQUESTED);
    applicationThread.join();
    delete application;
    stop = true;
    for (std::thread& thread : busy)
        thread.join();

    size_t recorded = count.load(std::memory_order_acquire);
    std::vector<double> deviations;
    double total = 0;
    // The first two ticks start the chain; the periods after them are the steady ones.
    for (size_t i = 3; i < recorded; i++) {
        double period = double(times[i] - times[i - 1]);
        total += period;
        deviations.push_back(std::fabs(period - double(kPeriod)));
    }
    if (deviations.empty())
        return figures;
    std::sort(deviations.begin(), deviations.end());
    figures.ticks = int(deviations.size());
    figures.meanPeriod = total / double(deviations.size());
    figures.meanOffPercent = 100.0 * (figures.meanPeriod - double(kPeriod)) / double(kPeriod);
    figures.p99Deviation = deviations[std::min(deviations.size() - 1,
                                               size_t(std::ceil(0.99 * deviations.size())) - 1)];
    figures.worstDeviation = deviations.back();
    return figures;
}

// Runs one measurement in a child, real-time allowed or not; false when it failed.
bool measureInChild(bool allowRealTime, int seconds, Figures* figures)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        bool ready = pinToTwoCores() && (allowRealTime || refuseRealTime());
        Figures measured = {};
        if (ready)
            measured = measure(seconds);
        ssize_t written = write(pipeEnds[1], &measured, sizeof measured);
        _exit(ready && written == ssize_t(sizeof measured) ? 0 : 1);
    }
    close(pipeEnds[1]);
    ssize_t got = read(pipeEnds[0], figures, sizeof *figures);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return child > 0 && got == ssize_t(sizeof *figures) && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0 && figures->ticks > 0;
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 15;
    for (int i = 1; i + 1 < argc; i++) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(2, std::atoi(argv[i + 1]));
    }
    std::printf("driver beside %d busy threads on CPUs 0-1, %d s a run, period %lld us\n",
                kBusyThreads, seconds, static_cast<long long>(kPeriod));
    std::printf("%-22s %-24s %6s %12s %9s %12s %12s\n", "run", "policy", "ticks", "mean_us",
                "mean_off", "p99_dev_us", "worst_us");
    bool anyMeasured = false;
    const struct
    {
        const char* name;
        bool allowRealTime;
    } runs[] = {{"real-time allowed", true}, {"real-time refused", false}};
    for (const auto& run : runs) {
        Figures figures = {};
        if (!measureInChild(run.allowRealTime, seconds, &figures)) {
            std::printf("%-22s (could not run here)\n", run.name);
            continue;
        }
        anyMeasured = true;
        std::printf("%-22s %-24s %6d %12.1f %8.3f%% %12.0f %12.0f\n", run.name, figures.policy,
                    figures.ticks, figures.meanPeriod, figures.meanOffPercent, figures.p99Deviation,
                    figures.worstDeviation);
        std::fflush(stdout);
    }
    return anyMeasured ? 0 : 1;
}
