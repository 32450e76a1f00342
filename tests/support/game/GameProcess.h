#pragma once

// The real program, started on a test's own X screen, with its home and settings folder in
// the test's scratch folder and its sound written to a file there.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

class GameProcess
{
public:
    // Starts the program with DISPLAY = display. Its output goes to a log in folder, its
    // sound (SDL's disk driver) to a raw file there. The arguments follow the program's name.
    // program: the executable to start, the one of the build tree when empty. unset: names
    // taken out of the program's environment after that set-up (DISPLAY, SDL_VIDEODRIVER).
    GameProcess(const std::string& display, const std::string& folder,
                const std::vector<std::string>& arguments = {}, const std::string& program = "",
                const std::vector<std::string>& unset = {});
    // Kills the program if it still runs.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The program of the build tree, which is started when no other is named.
    static std::string builtProgram();

    bool started() const { return mPid > 0; }
    pid_t pid() const { return mPid; }
    bool running();
    // Waits up to timeout for the program to end; true when it did, with its exit status
    // (or 128 + signal) in status.
    bool waitForExit(std::chrono::milliseconds timeout, int* status);
    std::string log() const;
    // The stacks of the program's threads, for a program that does not end (needs gdb).
    std::string threadStacks() const;

    // Bytes of sound output written so far.
    long audioBytes() const;
    // Whether any sample after byte position from is not silence.
    bool soundAfter(long from) const;

    // Resident memory in kilobytes, from /proc.
    long residentKilobytes() const;
    // How many threads the program runs, from /proc; -1 when it is gone.
    int threadCount() const;

private:
    pid_t mPid = -1;
    bool mEnded = false;
    int mStatus = 0;
    std::string mLogPath;
    std::string mAudioPath;
};

// Lets the game run for that long.
void letRun(double seconds);
