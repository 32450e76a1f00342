// Flattening and unflattening a message shaped like a game object's archive, as every
// datagram does, and the building and copying that every simulation tick does; msgpack-c on
// the same fields is the reference, timed in the same run.

#include "MsgpackReference.h"
#include "platform/app/Message.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

// Only iFQ varies; the other values are fixed. packQuaternion in MsgpackReference.h writes the
// same five entries, so a change here must be made there too or the two sides stop carrying equal
// data.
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

// Adds 13 top-level fields: the class, eight floats, two nested messages, a bool and an int16.
// packGameObject declares a map of 13 for the same fields, so the two must change together.
BMessage gameObjectArchive()
{
    BMessage archive;
    archive.AddString("class", "rock");
    const char* names[] = {"iGlfX",    "iGlfY",    "iGlfZ",    "iGlfXMom",
                           "iGlfYMom", "iGlfZMom", "iGlfSize", "iGlfMass"};
    float value = 1.0f;
    // The value is raised before it is added, so iGlfX gets 2.5, iGlfY 4.0 and, after eight steps,
    // iGlfMass 13.0.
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
    // Sized once, which is enough because the archive does not change during the loop.
    std::string buffer(archive.FlattenedSize(), '\0');
    for (auto _ : state) {
        // Asked again inside the loop, so the cost of working out the size counts towards each
        // flatten.
        ssize_t size = archive.FlattenedSize();
        benchmark::DoNotOptimize(archive.Flatten(&buffer[0], size));
        // Makes the compiler assume the buffer is read, so the writes into it cannot be dropped.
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
    // Reused by every pass, so from the second pass on the time includes replacing the fields read
    // before.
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
        // Built and destroyed within the pass, so the time covers both.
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

void BM_MsgpackPackGameObjectFields(benchmark::State& state)
{
    // Kept outside the loop so that its buffer is cleared and refilled by each pack rather than
    // set up anew.
    msgpack_reference::Packer packer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(packer.pack().data);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(packer.pack().size);
}
BENCHMARK(BM_MsgpackPackGameObjectFields);

void BM_MsgpackUnpackGameObjectFields(benchmark::State& state)
{
    msgpack_reference::Packer packer;
    // Refers to the packer's own buffer, so the packer must outlive it and must not pack again
    // while the bytes are being read.
    const msgpack_sbuffer& packed = packer.pack();
    msgpack_reference::Unpacker unpacker;
    for (auto _ : state) {
        benchmark::DoNotOptimize(unpacker.unpack(packed.data, packed.size));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MsgpackUnpackGameObjectFields);

// Times a batch of calls, in seconds.
template <typename Call> double batchSeconds(Call call)
{
    // Several calls share one pair of clock readings, which keeps the clock's own cost small
    // beside the work.
    const int kBatch = 32;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; i++) {
        call();
        benchmark::ClobberMemory();
    }
    // Divided by the batch size, so the result is the mean for one call: a batch lasting 64
    // microseconds gives 2e-6.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kBatch;
}

// Each total holds one per-call mean per iteration, so dividing by the iterations gives the mean
// call. With totals of 0.002 s and 0.001 s over 1000 iterations, it reports 2000 ns, 1000 ns and a
// ratio of 2. A zero reference gives a ratio of 0 instead of a division by zero.
void reportRatio(benchmark::State& state, double ours, double reference)
{
    double calls = static_cast<double>(state.iterations());
    state.counters["message_ns"] = 1e9 * ours / calls;
    state.counters["msgpack_ns"] = 1e9 * reference / calls;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}

// Flatten and msgpack's packing of the same fields, batch by batch in one run, so that the
// ratio compares the two under the same load.
void BM_FlattenAgainstMsgpack(benchmark::State& state)
{
    BMessage archive = gameObjectArchive();
    std::string buffer(archive.FlattenedSize(), '\0');
    msgpack_reference::Packer packer;
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        // An iteration runs both batches, so the benchmark's own time covers 64 calls of two
        // kinds; the counters hold the separate figures.
        ours += batchSeconds([&] {
            ssize_t size = archive.FlattenedSize();
            benchmark::DoNotOptimize(archive.Flatten(&buffer[0], size));
        });
        reference += batchSeconds([&] { benchmark::DoNotOptimize(packer.pack().data); });
    }
    // Called after the loop, when the iteration count matches the passes summed.
    reportRatio(state, ours, reference);
}
BENCHMARK(BM_FlattenAgainstMsgpack);

// Unflatten and msgpack's unpacking of the same fields into its object tree.
void BM_UnflattenAgainstMsgpack(benchmark::State& state)
{
    BMessage archive = gameObjectArchive();
    std::string buffer(archive.FlattenedSize(), '\0');
    // Flattened once before timing, so the loop measures reading alone.
    archive.Flatten(&buffer[0], buffer.size());
    msgpack_reference::Packer packer;
    const msgpack_sbuffer& packed = packer.pack();
    BMessage read;
    msgpack_reference::Unpacker unpacker;
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        // Both readers keep their result object between calls, so each side also pays for
        // discarding its previous result.
        ours += batchSeconds(
            [&] { benchmark::DoNotOptimize(read.Unflatten(buffer.data(), buffer.size())); });
        reference += batchSeconds(
            [&] { benchmark::DoNotOptimize(unpacker.unpack(packed.data, packed.size)); });
    }
    reportRatio(state, ours, reference);
}
BENCHMARK(BM_UnflattenAgainstMsgpack);

} // namespace

BENCHMARK_MAIN();
