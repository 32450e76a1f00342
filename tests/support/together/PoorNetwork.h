#pragma once

// Two machines on a poor network: two network namespaces of the caller's own, each with a
// tap device on a VDE switch of its own, the switches joined by a wirefilter that delays and
// loses what crosses, both ways. made() is false, with the reason, where the machine
// refuses namespaces or lacks the tools.

#include "ScratchDirectory.h"

#include <string>
#include <sys/types.h>
#include <vector>

class PoorNetwork
{
public:
    // delay as wirefilter takes it: milliseconds each way, "+jitter" after them ("50+10").
    PoorNetwork(const std::string& delay, int lossPercent);
    ~PoorNetwork();
    PoorNetwork(const PoorNetwork&) = delete;
    PoorNetwork& operator=(const PoorNetwork&) = delete;

    bool made() const { return mMade; }
    const std::string& whyNot() const { return mWhyNot; }
    const std::string& address(int side) const { return mAddresses[side]; }
    // The network namespace of that side, as `ip netns` names it.
    const std::string& name(int side) const { return mNames[side]; }
    // The command in front of a program that runs it on that side.
    std::vector<std::string> inside(int side) const { return {mIp, "netns", "exec", mNames[side]}; }

private:
    ScratchDirectory mFolder;
    std::string mIp;
    std::vector<std::string> mNames;
    std::vector<std::string> mAddresses;
    pid_t mWirefilter = -1;
    int mWirefilterInput = -1;
    bool mMade = false;
    std::string mWhyNot;
};
