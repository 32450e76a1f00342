#include "world/WorldRandom.h"

#include <cstring>

WorldRandom::WorldRandom()
{
    std::memset(iState, 0, sizeof iState);
    // initstate_r reads the fields it is about to set; they must start cleared.
    std::memset(&iData, 0, sizeof iData);
    initstate_r(1, iState, kStateBytes, &iData);
}

WorldRandom::WorldRandom(const WorldRandom& other)
{
    rebaseFrom(other);
}

WorldRandom& WorldRandom::operator=(const WorldRandom& other)
{
    if (this != &other)
        rebaseFrom(other);
    return *this;
}

void WorldRandom::rebaseFrom(const WorldRandom& other)
{
    std::memcpy(iState, other.iState, sizeof iState);
    iData = other.iData;
    auto rebase = [&](int32_t* pointer) {
        const char* from = reinterpret_cast<const char*>(pointer);
        return reinterpret_cast<int32_t*>(iState + (from - other.iState));
    };
    iData.fptr = rebase(other.iData.fptr);
    iData.rptr = rebase(other.iData.rptr);
    iData.state = rebase(other.iData.state);
    iData.end_ptr = rebase(other.iData.end_ptr);
}

void WorldRandom::seed(unsigned int seed)
{
    srandom_r(seed, &iData);
}

int32 WorldRandom::next()
{
    int32_t value = 0;
    random_r(&iData, &value);
    return value;
}
