#include "GameProcess.h"

#include "Eventually.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef QUELLORBS_PROGRAM
#error "QUELLORBS_PROGRAM must name the program under test"
#endif

namespace {

// SDL unloads the GL driver when the program ends; under the leak checker, what the driver
// never freed would then be reported without the name of its library. Preloaded, the
// driver stays (after the sanitizer's runtime, which must come first).
void keepGLDriverLoaded()
{
#ifdef QUELL_ASAN_RUNTIME
    const char* driver = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so";
    if (access(driver, R_OK) == 0)
        setenv("LD_PRELOAD", (std::string(QUELL_ASAN_RUNTIME) + " " + driver).c_str(), 1);
#endif
}

} // namespace

GameProcess::GameProcess(const std::string& display, const std::string& folder,
                         const std::vector<std::string>& arguments, const std::string& program,
                         const std::vector<std::string>& unset)
    : mLogPath(folder + "/quellorbs.log"), mAudioPath(folder + "/audio.raw")
{
    // Made before the fork: the child only calls what is safe there.
    const std::string executable = program.empty() ? QUELLORBS_PROGRAM : program;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child < 0)
        return;
    if (child == 0) {
        int log = open(mLogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        // HOME and XDG_CONFIG_HOME are the test's own scratch folders already.
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", mAudioPath.c_str(), 1);
        keepGLDriverLoaded();
        for (const std::string& name : unset)
            unsetenv(name.c_str());
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    mPid = child;
}

std::string GameProcess::builtProgram()
{
    return QUELLORBS_PROGRAM;
}

GameProcess::~GameProcess()
{
    // Once running() has reaped the child, its pid may be given to another process, so the signal
    // is sent only while mEnded is false. The waitpid then keeps the killed child from staying
    // behind as a zombie.
    if (mPid > 0 && !mEnded) {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
}

bool GameProcess::running()
{
    if (mPid <= 0 || mEnded)
        return false;
    int status = 0;
    pid_t ended = waitpid(mPid, &status, WNOHANG);
    if (ended == mPid) {
        mEnded = true;
        // Follows the shell's convention: a return of 3 gives 3, death by SIGKILL (9) gives 137.
        mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

bool GameProcess::waitForExit(std::chrono::milliseconds timeout, int* status)
{
    bool ended = eventually([this] { return !running(); }, timeout);
    if (ended && status != nullptr)
        *status = mStatus;
    // running() is also false for a program that never started, which ends the wait at once; the
    // pid check keeps that from counting as an exit.
    return ended && mPid > 0;
}

std::string GameProcess::log() const
{
    std::ifstream in(mLogPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string GameProcess::threadStacks() const
{
    std::string command =
        "gdb -p " + std::to_string(mPid) + " -batch -ex 'thread apply all bt 30' 2>/dev/null";
    std::string stacks;
    if (FILE* output = popen(command.c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof(line), output) != nullptr)
            stacks += line;
        pclose(output);
    }
    return stacks;
}

long GameProcess::audioBytes() const
{
    struct stat info;
    // A sound file that does not exist yet counts as zero bytes.
    return stat(mAudioPath.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

bool GameProcess::soundAfter(long from) const
{
    std::ifstream in(mAudioPath, std::ios::binary);
    in.seekg(from);
    char block[65536];
    // A short last block makes read() fail while gcount() still tells how many bytes arrived, so
    // it is searched too: 70000 bytes from position 0 come as 65536 and then 4464.
    while (in.read(block, sizeof(block)) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); i++)
            if (block[i] != 0)
                return true;
        if (!in)
            break;
    }
    return false;
}

namespace {

// The number after the field's name in /proc/<pid>/status, -1 when there is none.
long statusField(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The name passed in includes the colon. strtol skips the blanks after it and stops at the
    // unit, so "VmRSS:   1234 kB" gives 1234.
    while (std::getline(status, line))
        if (line.compare(0, name.size(), name) == 0)
            return std::strtol(line.c_str() + name.size(), nullptr, 10);
    return -1;
}

} // namespace

long GameProcess::residentKilobytes() const
{
    return statusField(mPid, "VmRSS:");
}

int GameProcess::threadCount() const
{
    return static_cast<int>(statusField(mPid, "Threads:"));
}

void letRun(double seconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
}
