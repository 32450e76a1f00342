#pragma once

// Ends the test program with every thread's stack on standard error (through gdb, where it
// is installed) when a step has not ended within its patience, rather than leaving CTest to
// kill it without a word about where it stood. The program then exits with the status that
// exitStatus gives at that moment.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class HangWatch
{
public:
    HangWatch(std::string step, std::chrono::seconds patience, std::function<int()> exitStatus);
    ~HangWatch();
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

private:
    void watch();

    std::string mStep;
    std::chrono::seconds mPatience;
    std::function<int()> mExitStatus;
    std::mutex mLock;
    std::condition_variable mEnded;
    bool mDone = false;
    std::thread mThread;
};
