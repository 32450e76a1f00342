#include "x11/XvfbServer.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const int kStartTimeoutMs = 20000;
const int kStopPatienceMs = 5000;
const int kStopPollMs = 10;

} // namespace

XvfbServer::XvfbServer()
{
    int channel[2];
    if (pipe(channel) != 0)
        return;
    // Only async-signal-safe calls are allowed in the child of a threaded program, so the
    // argument is made before the fork.
    const std::string fd = std::to_string(channel[1]);
    const pid_t parent = getpid();
    pid_t server = fork();
    if (server < 0) {
        close(channel[0]);
        close(channel[1]);
        return;
    }
    if (server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        close(channel[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", "+extension", "GLX", static_cast<char*>(nullptr));
        _exit(127);
    }
    mServer = server;
    close(channel[1]);
    // Xvfb picks a free display and writes its number once it accepts clients.
    std::string number;
    pollfd ready{channel[0], POLLIN, 0};
    char c;
    while (poll(&ready, 1, kStartTimeoutMs) == 1 && read(channel[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(channel[0]);
    if (number.empty())
        stop();
    else
        mDisplay = ":" + number;
}

XvfbServer::~XvfbServer()
{
    stop();
}

void XvfbServer::stop()
{
    if (mServer > 0) {
        // A server that has not gone within a few seconds of its signal is killed, so that a
        // stuck server never holds up the test program's end.
        kill(mServer, SIGTERM);
        bool gone = false;
        for (int waited = 0; waited < kStopPatienceMs && !gone; waited += kStopPollMs) {
            gone = waitpid(mServer, nullptr, WNOHANG) != 0;
            if (!gone)
                usleep(kStopPollMs * 1000);
        }
        if (!gone) {
            kill(mServer, SIGKILL);
            waitpid(mServer, nullptr, 0);
        }
    }
    mServer = -1;
    mDisplay.clear();
}
