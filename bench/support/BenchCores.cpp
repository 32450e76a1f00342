#include "BenchCores.h"

#include <cstdlib>
#include <sstream>

namespace {

std::vector<int> listBenchCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof(allowed), &allowed);
    std::vector<int> cores;
    if (const char* listed = std::getenv("QUELLORBS_BENCH_CORES")) {
        std::stringstream items(listed);
        std::string item;
        while (std::getline(items, item, ',')) {
            size_t dash = item.find('-');
            int first = std::atoi(item.substr(0, dash).c_str());
            int last = dash == std::string::npos ? first : std::atoi(item.substr(dash + 1).c_str());
            for (int core = first; core <= last; core++)
                cores.push_back(core);
        }
        return cores;
    }
    for (int core = CPU_SETSIZE - 1; core >= 0 && cores.size() < 8; core--)
        if (CPU_ISSET(core, &allowed))
            cores.insert(cores.begin(), core);
    return cores;
}

} // namespace

const std::vector<int>& benchCores()
{
    static const std::vector<int> cores = listBenchCores();
    return cores;
}

std::vector<int> firstCores(size_t count)
{
    std::vector<int> cores = benchCores();
    if (cores.size() < count)
        return {};
    cores.resize(count);
    return cores;
}

std::vector<int> coresOrSkip(benchmark::State& state, size_t count)
{
    std::vector<int> cores = firstCores(count);
    if (cores.empty())
        state.SkipWithError(
            ("needs " + std::to_string(count) + " cores in $QUELLORBS_BENCH_CORES or of its own")
                .c_str());
    return cores;
}

std::string coreList(const std::vector<int>& cores)
{
    std::string list;
    for (int core : cores)
        list += (list.empty() ? "" : ",") + std::to_string(core);
    return list;
}

Pinning::Pinning(const std::vector<int>& cores)
{
    CPU_ZERO(&mOwn);
    sched_getaffinity(0, sizeof(mOwn), &mOwn);
    to(cores);
}

Pinning::~Pinning()
{
    if (mMoved)
        sched_setaffinity(0, sizeof(mOwn), &mOwn);
}

void Pinning::to(const std::vector<int>& cores)
{
    if (cores.empty())
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores)
        CPU_SET(core, &set);
    mPinned = sched_setaffinity(0, sizeof(set), &set) == 0;
    mMoved = mMoved || mPinned;
}

void Pinning::release()
{
    if (!mPinned)
        return;
    cpu_set_t rest = mOwn;
    for (int core : benchCores())
        CPU_CLR(core, &rest);
    if (CPU_COUNT(&rest) == 0 || sched_setaffinity(0, sizeof(rest), &rest) != 0)
        sched_setaffinity(0, sizeof(mOwn), &mOwn);
    mPinned = false;
}
