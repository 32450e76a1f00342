#include "PoorNetwork.h"

#include "Eventually.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A program of the system, by its full path (empty: none), since a test's PATH may lack the
// administrator's folders.
std::string systemProgram(const std::string& name)
{
    for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
        const std::string path = folder + name;
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return "";
}

bool runQuietly(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

PoorNetwork::PoorNetwork(const std::string& delay, int lossPercent)
{
    const std::string ip = systemProgram("ip");
    const std::string vde = systemProgram("vde_switch");
    const std::string wirefilter = systemProgram("wirefilter");
    if (ip.empty() || vde.empty() || wirefilter.empty()) {
        mWhyNot = "ip, vde_switch or wirefilter is not installed (iproute2, vde2)";
        return;
    }
    mIp = ip;
    const std::string id = std::to_string(getpid());
    // A private range, on the two namespaces' own link alone.
    const std::string subnet = "10.213." + std::to_string(getpid() % 250) + ".";
    for (int side = 0; side < 2; side++) {
        mNames.push_back("quellorbs-" + id + (side == 0 ? "-a" : "-b"));
        mAddresses.push_back(subnet + std::to_string(side + 1));
        if (!runQuietly(ip + " netns add " + mNames[side])) {
            mNames.pop_back();
            mWhyNot = "this machine refuses to make network namespaces (ip netns add)";
            return;
        }
        const std::string switchAt = mFolder.path() + "/switch" + std::to_string(side);
        const std::string inside = ip + " netns exec " + mNames[side] + " ";
        if (!runQuietly(ip + " -n " + mNames[side] + " link set lo up") ||
            !runQuietly(inside + vde + " --hub --tap qtap --sock " + switchAt +
                        " --daemon --pidfile " + switchAt + ".pid") ||
            !eventually([&] {
                return runQuietly(ip + " -n " + mNames[side] + " link show qtap") &&
                       access((switchAt + ".pid").c_str(), R_OK) == 0;
            }) ||
            !runQuietly(ip + " -n " + mNames[side] + " addr add " + mAddresses[side] +
                        "/24 dev qtap") ||
            !runQuietly(ip + " -n " + mNames[side] + " link set qtap up")) {
            mWhyNot = "the namespaces' tap devices could not be made (vde_switch --tap)";
            return;
        }
    }
    // Its console reads the standard input, which stays open until the end.
    int input[2];
    if (pipe(input) != 0)
        return;
    const std::string plugs = mFolder.path() + "/switch0:" + mFolder.path() + "/switch1";
    const std::string loss = std::to_string(lossPercent);
    const std::string log = mFolder.path() + "/wirefilter.log";
    mWirefilter = fork();
    if (mWirefilter == 0) {
        dup2(input[0], STDIN_FILENO);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execl(wirefilter.c_str(), wirefilter.c_str(), "-v", plugs.c_str(), "-d", delay.c_str(),
              "-l", loss.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    mWirefilterInput = input[1];
    mMade = mWirefilter > 0;
}

PoorNetwork::~PoorNetwork()
{
    if (mWirefilter > 0) {
        kill(mWirefilter, SIGTERM);
        waitpid(mWirefilter, nullptr, 0);
    }
    if (mWirefilterInput >= 0)
        close(mWirefilterInput);
    for (int side = 0; side < static_cast<int>(mNames.size()); side++) {
        std::ifstream pidFile(mFolder.path() + "/switch" + std::to_string(side) + ".pid");
        pid_t vde = 0;
        if (pidFile >> vde && vde > 0)
            kill(vde, SIGTERM);
        runQuietly(mIp + " netns del " + mNames[side]);
    }
}
