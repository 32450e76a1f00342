#pragma once

// The application with its hub driven straight from a test: no loop runs, and what it
// would post to the game windows is recorded instead. Windows are addresses only; the hub
// compares them and never follows them.

#include "app/zuffApp.h"

#include <cstdint>
#include <set>
#include <vector>

struct WindowPost
{
    zuffWindow* window;
    uint32 what;
    ringMaster* copy; // "ringMaster", if any
    keyMapper* keys;  // "keyMapper", if any
};

class HubTestApp : public zuffApp
{
public:
    std::vector<WindowPost> posts;
    // Windows that have closed: posting to them fails.
    std::set<zuffWindow*> closed;

    // The copies still owned, front to back.
    std::vector<ringMaster*> copies() const;
    // The windows holding a copy; empty for one not owned.
    std::vector<zuffWindow*> holdersOf(ringMaster* copy) const;
    bool owns(ringMaster* copy) const;
    // Adds a window record as newZuffWindow does, without a real window.
    void recordWindow(zuffWindow* window, int32 id);

protected:
    bool postToWindow(zuffWindow* window, BMessage* message) override;
};

// A distinct address for the n-th pretend window.
zuffWindow* pretendWindow(uintptr_t n);
