#pragma once

// The application with its hub driven straight from a test: no loop runs, and what it
// would post to the game windows is recorded instead. Windows are addresses only; the hub
// compares them and never follows them.

#include "app/zuffApp.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct WindowPost
{
    zuffWindow* window;
    uint32 what;
    ringMaster* copy; // "ringMaster", if any
    keyMapper* keys;  // "keyMapper", if any
};

// An alert the hub showed the player, with what it sends back once dismissed.
struct PlayerAlert
{
    std::string title;
    std::string text;
    std::shared_ptr<BMessage> answer; // null when it sends nothing
};

class HubTestApp : public zuffApp
{
public:
    std::vector<WindowPost> posts;
    std::vector<PlayerAlert> alerts;
    // The player's OK on the alert: its answer, if any, handled by the hub.
    void dismiss(const PlayerAlert& alert);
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
    void alertPlayer(const std::string& title, const std::string& text,
                     const BMessage* answer) override;
};

// A distinct address for the n-th pretend window.
zuffWindow* pretendWindow(uintptr_t n);
