/*
 * Waits on a thread of its own for the destructor to report the step's end. If that comes in time
 * the thread returns and is joined; if not, it prints the stacks and ends the whole process.
 */
#include "HangWatch.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

HangWatch::HangWatch(std::string step, std::chrono::seconds patience,
                     std::function<int()> exitStatus)
    : mStep(std::move(step)), mPatience(patience), mExitStatus(std::move(exitStatus)),
      mThread([this] { watch(); })
{
}

HangWatch::~HangWatch()
{
    {
        // Set under the lock, so the change cannot fall between the watcher's check and its sleep
        // and be missed.
        std::lock_guard<std::mutex> guard(mLock);
        mDone = true;
    }
    mEnded.notify_one();
    mThread.join();
}

void HangWatch::watch()
{
    std::unique_lock<std::mutex> lock(mLock);
    if (mEnded.wait_for(lock, mPatience, [this] { return mDone; }))
        return;
    // The lock stays held from here on, so a step that ends late blocks in the destructor during
    // the report.
    std::fprintf(stderr, "%s has not ended after %lld s; the threads stand here:\n", mStep.c_str(),
                 static_cast<long long>(mPatience.count()));
    std::fflush(stderr);
    const std::string command = "gdb -p " + std::to_string(getpid()) +
                                " -batch -nx -ex 'thread apply all bt' 1>&2 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "(gdb could not show them)\n");
    const int status = mExitStatus();
    std::fprintf(stderr, "gave up on %s; the program ends with status %d\n", mStep.c_str(), status);
    std::fflush(stderr);
    // Skips exit handlers and static destructors, which could hang in their turn.
    _exit(status);
}
