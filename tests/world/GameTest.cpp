#include "ArenaBuilder.h"
#include "MessageRecorders.h"
#include "ObjectKindPrinting.h"
#include "ScriptedPilot.h"

#include "protocol/MessageCodes.h"
#include "world/fragment.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool everythingFinite(const ringMaster& arena)
{
    for (int32 i = 0; i < arena.iBlObjects.CountItems(); i++) {
        auto* object = static_cast<gameObject*>(arena.iBlObjects.ItemAt(i));
        float values[] = {object->iGlfX,
                          object->iGlfY,
                          object->iGlfZ,
                          object->iGlfXMom,
                          object->iGlfYMom,
                          object->iGlfZMom,
                          object->iQOrientation.iFQ};
        for (float value : values) {
            if (!std::isfinite(value))
                return false;
        }
    }
    return true;
}

TEST(Game, HunterPilot_BreaksRocksScoresTheirSizesAndClearsWaves)
{
    RecordedMessages recorded;
    ringMaster* live = nullptr;
    newGame(&live);
    HunterPilot pilot;
    GameRunner game(&live, pilot);

    int markedBetweenTicks = 0;
    for (int tick = 0; tick < 6000; tick++) {
        markedBetweenTicks += live->iBlDeadObjects.CountItems(); // every flush clears them
        game.tick();
        ASSERT_TRUE(everythingFinite(*live)) << "tick " << tick;
    }
    recorded.settle();

    EXPECT_GT(game.rocksDestroyed(), 10);
    EXPECT_EQ(live->iGlfScore, game.rockPointsDestroyed());
    EXPECT_GE(live->iILevel, 4) << "at least two waves cleared";

    std::vector<BMessage> scores = recorded.application().with(kMsgScore);
    ASSERT_FALSE(scores.empty());
    float lastScore = 0;
    scores.back().FindFloat("score", &lastScore);
    EXPECT_EQ(lastScore, live->iGlfScore);
    EXPECT_EQ(markedBetweenTicks, 0);

    delete live;
}

TEST(Game, RammingPilot_ShipBurstsIntoFragmentsAndWavesStop)
{
    RecordedMessages recorded;
    ringMaster* live = nullptr;
    newGame(&live);
    gameObject* player = live->iGoInput;
    int16 playerId = player->iI16GoId;
    RammingPilot pilot;
    GameRunner game(&live, pilot);

    int tick = 0;
    for (; tick < 6000 && live->iGoInput != nullptr; tick++)
        game.tick();
    ASSERT_EQ(live->iGoInput, nullptr) << "the ship survived " << tick << " ticks of ramming";
    EXPECT_EQ(live->iGoViewpoint, nullptr);
    EXPECT_FALSE(live->iBlObjects.HasItem(player));

    int shipFragments = 0;
    for (int32 i = 0; i < live->iBlObjects.CountItems(); i++) {
        auto* object = static_cast<gameObject*>(live->iBlObjects.ItemAt(i));
        if (object->type() == ObjectKind::kFragment &&
            static_cast<fragment*>(object)->iILifetime > 40)
            shipFragments++;
    }
    EXPECT_GE(shipFragments, 10);
    EXPECT_EQ(live->iGlfScore, game.rockPointsDestroyed());

    int level = live->iILevel;
    game.run(400); // the debris runs out; no ship means no new wave
    EXPECT_TRUE(everythingFinite(*live));
    recorded.settle();

    std::vector<BMessage> shields = recorded.application().with(kMsgShields);
    ASSERT_GE(shields.size(), 2u);
    float last = -1;
    shields.back().FindFloat("shields", &last);
    EXPECT_EQ(last, 0.0f);
    bool reportedGone = false;
    for (const BMessage& message : recorded.application().with(kMsgObjectsRemoved)) {
        int16 id;
        for (int32 i = 0; message.FindInt16("Object IDs", i, &id) == B_OK; i++)
            reportedGone = reportedGone || id == playerId;
    }
    EXPECT_TRUE(reportedGone);
    EXPECT_GE(live->iILevel, level);
    for (int32 i = 0; i < live->iBlObjects.CountItems(); i++)
        EXPECT_NE(static_cast<gameObject*>(live->iBlObjects.ItemAt(i))->type(), ObjectKind::kShip);

    delete live;
}

} // namespace
