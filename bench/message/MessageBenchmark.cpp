// Flattening and unflattening a message shaped like a game object's archive, as every
// datagram does, and the building and copying that every simulation tick does.

#include "platform/app/Message.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

BMessage quaternionArchive(float q)
{
    BMessage archive('ack!');
    archive.AddString("class", "quaternion");
    archive.AddFloat("iFQ", q);
    archive.AddFloat("iFX", 0.25f);
    archive.AddFloat("iFY", -0.5f);
    archive.AddFloat("iFZ", 0.75f);
    return archive;
}

BMessage gameObjectArchive()
{
    BMessage archive;
    archive.AddString("class", "rock");
    const char* names[] = {"iGlfX",    "iGlfY",    "iGlfZ",    "iGlfXMom",
                           "iGlfYMom", "iGlfZMom", "iGlfSize", "iGlfMass"};
    float value = 1.0f;
    for (const char* name : names)
        archive.AddFloat(name, value += 1.5f);
    BMessage orientation = quaternionArchive(1.0f);
    BMessage change = quaternionArchive(0.99f);
    archive.AddMessage("iQOrientation", &orientation);
    archive.AddMessage("iQOrientationChange", &change);
    archive.AddBool("mBNetUpdates", true);
    archive.AddInt16("iI16GoId", 321);
    return archive;
}

void BM_FlattenGameObjectArchive(benchmark::State& state)
{
    BMessage archive = gameObjectArchive();
    std::string buffer(archive.FlattenedSize(), '\0');
    for (auto _ : state) {
        ssize_t size = archive.FlattenedSize();
        benchmark::DoNotOptimize(archive.Flatten(&buffer[0], size));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * buffer.size());
    state.counters["bytes"] = static_cast<double>(buffer.size());
}
BENCHMARK(BM_FlattenGameObjectArchive);

void BM_UnflattenGameObjectArchive(benchmark::State& state)
{
    BMessage archive = gameObjectArchive();
    std::string buffer(archive.FlattenedSize(), '\0');
    archive.Flatten(&buffer[0], buffer.size());
    BMessage read;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read.Unflatten(buffer.data(), buffer.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * buffer.size());
}
BENCHMARK(BM_UnflattenGameObjectArchive);

void BM_CopyGameObjectArchive(benchmark::State& state)
{
    BMessage archive = gameObjectArchive();
    for (auto _ : state) {
        BMessage copy(archive);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyGameObjectArchive);

// A sound request as game objects post it: build, find.
void BM_BuildAndFindSoundRequest(benchmark::State& state)
{
    for (auto _ : state) {
        BMessage request('play');
        request.AddInt16("sound", 1);
        int16 sound = 0;
        benchmark::DoNotOptimize(request.FindInt16("sound", &sound));
        benchmark::DoNotOptimize(sound);
    }
}
BENCHMARK(BM_BuildAndFindSoundRequest);

void BM_FindFloatInGameObjectArchive(benchmark::State& state)
{
    BMessage archive = gameObjectArchive();
    for (auto _ : state) {
        float mass = 0;
        benchmark::DoNotOptimize(archive.FindFloat("iGlfMass", &mass));
        benchmark::DoNotOptimize(mass);
    }
}
BENCHMARK(BM_FindFloatInGameObjectArchive);

} // namespace

BENCHMARK_MAIN();
