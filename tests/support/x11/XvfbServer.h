#pragma once

// An Xvfb of the test process's own, on a free display, with a 1280x1024x24 screen.

#include <string>
#include <sys/types.h>

class XvfbServer
{
public:
    // Starts the server and waits until it takes clients. It is killed when the thread that
    // started it ends, however that ends, so start it from the main thread.
    XvfbServer();
    // Stops the server.
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool started() const { return !mDisplay.empty(); }
    // ":N", empty when the server did not start.
    const std::string& display() const { return mDisplay; }
    pid_t pid() const { return mServer; }
    void stop();

private:
    std::string mDisplay;
    pid_t mServer = -1;
};
