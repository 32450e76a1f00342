#include "platform/interface/GLLock.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Renderer names by what they contain, the first match winning: the software rasterisers
// and the layered drivers first, whose names may carry a hardware name after their own.
struct RendererRule
{
    const char* part;
    GLSharing sharing;
};

const RendererRule kRendererRules[] = {
    {"llvmpipe", GLSharing::lookups}, {"softpipe", GLSharing::lookups},
    {"zink", GLSharing::frames},      {"virgl", GLSharing::frames},
    {"D3D12", GLSharing::frames},     {"SVGA3D", GLSharing::frames},
    {"NVIDIA", GLSharing::free},      {"GeForce", GLSharing::free},
    {"Quadro", GLSharing::free},      {"AMD", GLSharing::free},
    {"Radeon", GLSharing::free},      {"Intel", GLSharing::free},
};

// Turns shared by frames and taken alone by sole turns. A sole turn that waits keeps new
// frames out: with frames always starting somewhere, it would never come otherwise.
class Turns
{
public:
    void lockShared()
    {
        std::unique_lock<std::mutex> guard(mLock);
        mChanged.wait(guard, [&] { return !mSole && mSoleWaiting == 0; });
        mShared++;
    }

    void unlockShared()
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (--mShared == 0)
            mChanged.notify_all();
    }

    void lockSole()
    {
        std::unique_lock<std::mutex> guard(mLock);
        mSoleWaiting++;
        mChanged.wait(guard, [&] { return !mSole && mShared == 0; });
        mSoleWaiting--;
        mSole = true;
    }

    bool tryLockSole()
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (mSole || mShared > 0)
            return false;
        mSole = true;
        return true;
    }

    void unlockSole()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mSole = false;
        mChanged.notify_all();
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    int mShared = 0;
    int mSoleWaiting = 0;
    bool mSole = false;
};

Turns& turns()
{
    static Turns shared;
    return shared;
}

std::atomic<GLSharing> sSharing{GLSharing::frames};
std::once_flag sChosen;

enum class Held
{
    nothing,
    shared,
    sole,
};

// What this thread holds: its nested turns of each kind, and what it took for them.
struct ThreadTurns
{
    int frames = 0;
    int soles = 0;
    Held held = Held::nothing;
};

thread_local ThreadTurns tTurns;

Held needed(const ThreadTurns& mine)
{
    GLSharing sharing = sSharing.load();
    if (sharing == GLSharing::free || (mine.frames == 0 && mine.soles == 0))
        return Held::nothing;
    if (mine.soles > 0 || sharing == GLSharing::frames)
        return Held::sole;
    return Held::shared;
}

void release(Held held)
{
    if (held == Held::shared)
        turns().unlockShared();
    else if (held == Held::sole)
        turns().unlockSole();
}

// Brings what the thread holds to what its turns need now. What was taken is remembered,
// so that the sharing chosen while a turn is held changes nothing about its release.
void settle()
{
    ThreadTurns& mine = tTurns;
    Held want = needed(mine);
    if (want == mine.held)
        return;
    release(mine.held);
    mine.held = Held::nothing;
    if (want == Held::shared)
        turns().lockShared();
    else if (want == Held::sole)
        turns().lockSole();
    mine.held = want;
}

GLSharing fromEnvironment(const char* value, GLSharing otherwise)
{
    if (value == nullptr)
        return otherwise;
    if (std::strcmp(value, "frames") == 0)
        return GLSharing::frames;
    if (std::strcmp(value, "lookups") == 0)
        return GLSharing::lookups;
    if (std::strcmp(value, "free") == 0)
        return GLSharing::free;
    return otherwise;
}

} // namespace

GLSharing gl_sharing_for(const char* renderer, GLScreens screens)
{
    if (renderer == nullptr)
        return GLSharing::frames;
    for (const RendererRule& rule : kRendererRules) {
        if (std::strstr(renderer, rule.part) == nullptr)
            continue;
        if (rule.sharing == GLSharing::lookups && screens == GLScreens::ownPerContext)
            return GLSharing::free;
        return rule.sharing;
    }
    return GLSharing::frames;
}

void gl_choose_sharing(const char* renderer, GLScreens screens)
{
    std::call_once(sChosen, [&] {
        sSharing =
            fromEnvironment(std::getenv("QUELL_GL_SHARING"), gl_sharing_for(renderer, screens));
    });
}

GLSharing gl_sharing()
{
    return sSharing.load();
}

void gl_lock_frame()
{
    tTurns.frames++;
    settle();
}

void gl_unlock_frame()
{
    if (tTurns.frames == 0)
        return;
    tTurns.frames--;
    settle();
}

void gl_lock_sole()
{
    tTurns.soles++;
    settle();
}

bool gl_try_lock_sole()
{
    ThreadTurns& mine = tTurns;
    mine.soles++;
    Held want = needed(mine);
    if (want != Held::sole || mine.held == Held::sole) {
        settle(); // nothing to take without a lock, or the thread has its turn already
        return true;
    }
    if (mine.held == Held::nothing && turns().tryLockSole()) {
        mine.held = Held::sole;
        return true;
    }
    // Held shared, or another thread has a turn: nothing more is taken.
    mine.soles--;
    return false;
}

void gl_unlock_sole()
{
    if (tTurns.soles == 0)
        return;
    tTurns.soles--;
    settle();
}
