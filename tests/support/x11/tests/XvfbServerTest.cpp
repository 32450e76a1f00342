/*
 * Checks that an Xvfb lives as long as its owner wants and no longer: until stop() in one test,
 * and until its parent is killed in the other. For the second, a forked child plays the test
 * program and passes its display name back through a pipe before it dies.
 */
#include "x11/XvfbServer.h"
#include "x11/XConnection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

bool acceptsClients(const std::string& display)
{
    return XConnection(display).isOpen();
}

} // namespace

TEST(XvfbServerTest, Started_TakesClientsOnAScreenOf1280x1024_UntilStopped)
{
    XvfbServer server;
    ASSERT_TRUE(server.started()) << "is the xvfb package installed?";
    std::string display = server.display();
    {
        XConnection connection(display);
        ASSERT_TRUE(connection.isOpen());
        EXPECT_EQ(1280 * 1024,
                  static_cast<int>(connection.capture({0, 0, 1279, 1023}).pixels.size()));
    }
    // Taken before stop(), which resets pid() to -1.
    pid_t process = server.pid();
    server.stop();
    // The process is gone (its display number may already serve another test's server).
    EXPECT_EQ(-1, kill(process, 0));
    // ESRCH also shows that stop() reaped the server, since kill still finds a zombie.
    EXPECT_EQ(ESRCH, errno);
}

TEST(XvfbServerTest, TestProcessKilled_ServerEndsWithIt)
{
    int channel[2];
    ASSERT_EQ(0, pipe(channel));
    pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        XvfbServer server;
        std::string display = server.display() + "\n";
        ssize_t written = write(channel[1], display.data(), display.size());
        (void)written;
        // SIGKILL runs no destructors, so stop() cannot be what ends the server here.
        raise(SIGKILL);
    }
    // With this copy open, a child that died without writing would leave the read below waiting
    // for ever.
    close(channel[1]);
    std::string display;
    char c;
    while (read(channel[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(channel[0]);
    waitpid(test, nullptr, 0);
    ASSERT_FALSE(display.empty());

    bool gone = false;
    // The server dies on its own time after its parent, so it gets 100 tries 50 ms apart, about 5
    // s.
    for (int i = 0; i < 100 && !gone; i++) {
        gone = !acceptsClients(display);
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(gone) << "the server on " << display << " outlived its test program";
}
