#include "ObjectKindPrinting.h"

#include "world/CollisionGrid.h"
#include "world/fragment.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

enum class Layout
{
    Box,     // anywhere in the box
    Walls,   // one coordinate at a wall, partly beyond it
    Cluster, // piled into a cube around (10, -5, 3), clusterRadius from its centre to a face
    Lattice  // rows of 8 by 8 by 8, 1.99 apart: objects of size 1 just touch their neighbours
};

enum class Kinds
{
    Rocks,    // rocks only, as a dense field of debris
    EveryKind // the player's ship first, then rocks, shots, shield power-ups and fragments
};

enum class Pass
{
    Grid,         // a grid that never falls back for a small arena
    ArenasOwnPass // the arena's collideObjects, as the simulation calls it
};

struct ArenaCase
{
    const char* name;
    unsigned seed;
    int objects;
    float smallest, largest; // the range of sizes
    float speed;             // the largest velocity component
    Layout layout;
    float clusterRadius;
    int giantEvery; // every so many objects is a giant of size 6 to 9 (0: none)
    Kinds kinds;
    bool oddities; // some objects NaN, infinite, huge, far away or of negative size
    Pass pass;
};

const ArenaCase kCases[] = {
    {"SmallRocksFillingTheBox", 1, 400, 0.5f, 1.0f, 0.3f, Layout::Box, 0, 0, Kinds::Rocks, false,
     Pass::Grid},
    {"EveryKindBigAndSmall", 2, 300, 0.3f, 7.0f, 0.5f, Layout::Box, 0, 0, Kinds::EveryKind, false,
     Pass::Grid},
    {"AFewGiantsAmongPebbles", 3, 400, 0.3f, 0.6f, 0.3f, Layout::Box, 0, 50, Kinds::Rocks, false,
     Pass::Grid},
    {"EveryKindAgainstTheWalls", 4, 300, 0.5f, 2.5f, 0.4f, Layout::Walls, 0, 0, Kinds::EveryKind,
     false, Pass::Grid},
    {"EveryKindOverlappingInACluster", 5, 200, 0.5f, 1.5f, 0.2f, Layout::Cluster, 6, 0,
     Kinds::EveryKind, false, Pass::Grid},
    {"RocksPiledOnTopOfEachOther", 6, 600, 0.5f, 1.0f, 0.1f, Layout::Cluster, 4.5f, 0, Kinds::Rocks,
     false, Pass::Grid},
    {"RocksOfOneSizeJustTouching", 7, 512, 1.0f, 1.0f, 0.01f, Layout::Lattice, 0, 0, Kinds::Rocks,
     false, Pass::Grid},
    {"EveryKindWithNonFiniteAndHugeObjects", 7, 300, 0.5f, 3.0f, 0.3f, Layout::Box, 0, 0,
     Kinds::EveryKind, true, Pass::Grid},
    {"RocksThroughTheArenasOwnPass", 8, 700, 0.5f, 1.5f, 0.3f, Layout::Box, 0, 0, Kinds::Rocks,
     false, Pass::ArenasOwnPass},
    {"EveryKindThroughTheArenasOwnPass", 9, 500, 0.3f, 4.0f, 0.4f, Layout::Walls, 0, 40,
     Kinds::EveryKind, true, Pass::ArenasOwnPass},
};

void PrintTo(const ArenaCase& arenaCase, std::ostream* out)
{
    *out << arenaCase.name;
}

const float kInfinity = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Replaces the place or size of some objects with values no real game reaches.
void makeOdd(gameObject& object, int which)
{
    switch (which % 7) {
    case 0:
        object.iGlfY = kNaN;
        break;
    case 1:
        object.iGlfX = kInfinity;
        break;
    case 2:
        object.iGlfSize = kInfinity;
        break;
    case 3:
        object.iGlfSize = 1e30f;
        break;
    case 4:
        object.iGlfZ = 1e7f;
        break;
    case 5:
        object.iGlfSize = -1;
        break;
    default:
        object.iGlfSize = kNaN;
        break;
    }
}

ringMaster* buildArena(const ArenaCase& arenaCase, ringMaster** handle)
{
    std::mt19937 random(arenaCase.seed);
    auto uniform = [&random](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    ringMaster* arena = new ringMaster(handle);
    *handle = arena;
    // Rocks draw their spin from the world's generator, so both copies start from one seed.
    arena->iWsSources.iWrRandom.seed(arenaCase.seed);
    ActingWorld acting(arena->iWsSources);
    for (int i = 0; i < arenaCase.objects; i++) {
        float size = uniform(arenaCase.smallest, arenaCase.largest);
        if (arenaCase.giantEvery > 0 && i % arenaCase.giantEvery == arenaCase.giantEvery / 2)
            size = uniform(6, 9);
        gameObject* object;
        if (arenaCase.kinds == Kinds::Rocks) {
            object = new rock(size, handle);
        } else if (i == 0) {
            object = new ship(2.5f, handle);
            arena->viewFrom(object);
            arena->inputTo(object);
        } else {
            switch (i % 5) {
            case 1:
                object = new projectile(std::min(size, 1.0f), handle);
                break;
            case 2:
                object = new shieldThing(size, handle);
                break;
            case 3:
                object = new fragment(size, 1, 0.5f, 0.2f, 40, handle);
                break;
            default:
                object = new rock(size, handle);
                break;
            }
        }

        float at[3];
        switch (arenaCase.layout) {
        case Layout::Box:
            for (float& coordinate : at)
                coordinate = uniform(-24, 24);
            break;
        case Layout::Walls:
            for (float& coordinate : at)
                coordinate = uniform(-24, 24);
            at[i % 3] = (i % 2 == 0 ? 1 : -1) * uniform(23, 26);
            break;
        case Layout::Lattice:
            at[0] = -7 + 1.99f * static_cast<float>(i % 8);
            at[1] = -7 + 1.99f * static_cast<float>(i / 8 % 8);
            at[2] = -7 + 1.99f * static_cast<float>(i / 64 % 8);
            break;
        case Layout::Cluster: {
            const float centre[3] = {10, -5, 3};
            for (int axis = 0; axis < 3; axis++)
                at[axis] =
                    centre[axis] + uniform(-arenaCase.clusterRadius, arenaCase.clusterRadius);
            break;
        }
        }
        object->setLocation(at[0], at[1], at[2]);
        object->setMom(uniform(-arenaCase.speed, arenaCase.speed),
                       uniform(-arenaCase.speed, arenaCase.speed),
                       uniform(-arenaCase.speed, arenaCase.speed));
        if (arenaCase.oddities && i > 0 && i % 23 == 0)
            makeOdd(*object, i / 23);
        arena->addObject(object, false);
    }
    arena->flushObjects();
    return arena;
}

uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Everything about an object in play that a collision or a move can change, float by float
// as bits, so that NaN compares and a last-bit difference does not hide.
struct ObjectState
{
    ObjectKind type;
    int16 id;
    std::vector<uint32_t> bits;

    bool operator==(const ObjectState& other) const
    {
        return type == other.type && id == other.id && bits == other.bits;
    }
};

std::ostream& operator<<(std::ostream& out, const ObjectState& state)
{
    out << "type " << state.type << " id " << state.id << " floats";
    for (uint32_t bits : state.bits) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        out << ' ' << value;
    }
    return out;
}

std::vector<ObjectState> stateOf(const ringMaster& arena)
{
    std::vector<ObjectState> states;
    for (int32 i = 0; i < arena.iBlObjects.CountItems(); i++) {
        auto* object = static_cast<gameObject*>(arena.iBlObjects.ItemAt(i));
        ObjectState state{object->type(), object->iI16GoId, {}};
        const float values[] = {object->iGlfX,
                                object->iGlfY,
                                object->iGlfZ,
                                object->iGlfXMom,
                                object->iGlfYMom,
                                object->iGlfZMom,
                                object->iGlfSize,
                                object->iGlfMass,
                                object->iQOrientation.iFQ,
                                object->iQOrientation.iFX,
                                object->iQOrientation.iFY,
                                object->iQOrientation.iFZ,
                                object->iQOrientationChange.iFQ,
                                object->iQOrientationChange.iFX,
                                object->iQOrientationChange.iFY,
                                object->iQOrientationChange.iFZ};
        for (float value : values)
            state.bits.push_back(bitsOf(value));
        if (auto* player = dynamic_cast<ship*>(object))
            state.bits.push_back(bitsOf(player->iGlfShieldsLeft));
        if (object == arena.iGoViewpoint)
            state.bits.push_back(0xFFFFFFFFu);
        states.push_back(state);
    }
    return states;
}

class CollisionGridMatchesEveryPair : public ::testing::TestWithParam<ArenaCase>
{
};

// Two copies of one arena step side by side, one tested pair by pair and one through the
// grid, each with its own clock, identifiers and generator from the same start; after every
// tick the two must agree to the last bit, in list order.
TEST_P(CollisionGridMatchesEveryPair, ThroughThreeHundredTicks_ArenasStayIdentical)
{
    const ArenaCase& arenaCase = GetParam();
    ringMaster* reference = nullptr;
    ringMaster* gridded = nullptr;
    buildArena(arenaCase, &reference);
    buildArena(arenaCase, &gridded);

    CollisionGrid grid(0);
    int griddedTicks = 0;
    for (int tick = 0; tick < 300; tick++) {
        const bigtime_t start = 10000000 + tick * 33333;
        reference->iWsSources.iWcClock.beginTick(start);
        gridded->iWsSources.iWcClock.beginTick(start);
        {
            ActingWorld acting(reference->iWsSources);
            collideEveryPair(reference->iBlObjects);
        }
        reference->moveObjects();

        if (arenaCase.pass == Pass::Grid) {
            ActingWorld acting(gridded->iWsSources);
            grid.collide(gridded->iBlObjects);
            griddedTicks += grid.usedGrid() ? 1 : 0;
        } else {
            gridded->collideObjects();
        }
        gridded->moveObjects();

        ASSERT_EQ(gridded->iWsSources.iWiIds.last(), reference->iWsSources.iWiIds.last())
            << "tick " << tick;
        ASSERT_EQ(bitsOf(gridded->iGlfScore), bitsOf(reference->iGlfScore)) << "tick " << tick;
        ASSERT_EQ(gridded->iILevel, reference->iILevel) << "tick " << tick;
        std::vector<ObjectState> expected = stateOf(*reference);
        std::vector<ObjectState> found = stateOf(*gridded);
        ASSERT_EQ(found.size(), expected.size()) << "tick " << tick;
        for (size_t i = 0; i < expected.size(); i++) {
            ASSERT_EQ(found[i], expected[i]) << "tick " << tick << ", object " << i;
        }
    }
    if (arenaCase.pass == Pass::Grid) {
        EXPECT_GT(griddedTicks, 0) << "the grid never ran: the case tests nothing";
    }

    delete reference;
    delete gridded;
}

INSTANTIATE_TEST_SUITE_P(SeededArenas, CollisionGridMatchesEveryPair, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ArenaCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
