#pragma once

// The cores the pinned cases give the game and its Xvfb, in order: the first 2 or 8 of
// them. $QUELLORBS_BENCH_CORES lists them ("7-14" or "3,5,9,..."); by default the last eight
// cores the benchmark may run on. The benchmark itself then keeps to the others.

#include <benchmark/benchmark.h>

#include <sched.h>
#include <string>
#include <vector>

// Read once, before the benchmark moves its own thread off those cores.
const std::vector<int>& benchCores();
// The first count of them; none when there are fewer.
std::vector<int> firstCores(size_t count);
// Skips the case when there are not enough cores for it; else the first count.
std::vector<int> coresOrSkip(benchmark::State& state, size_t count);
// "7,8,9"
std::string coreList(const std::vector<int>& cores);

// Pins what the calling thread starts from now on (the Xvfb, the game) to cores: a forked
// child inherits its parent thread's cores. Released, the thread keeps to the cores it
// had less the benchmark's cores, when any are left, so that the looks at the screen and
// the xdotool runs stay off the cores measured; gone, it has all it had again.
class Pinning
{
public:
    explicit Pinning(const std::vector<int>& cores);
    // Back to the cores the thread had, for what starts after.
    ~Pinning();
    Pinning(const Pinning&) = delete;
    Pinning& operator=(const Pinning&) = delete;

    void to(const std::vector<int>& cores);
    void release();

private:
    cpu_set_t mOwn;
    bool mPinned = false;
    bool mMoved = false;
};
