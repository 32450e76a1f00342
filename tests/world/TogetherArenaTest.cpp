// A round played together: one arena with one ship per player, each player's commands
// flying that player's ship, each rock scoring for the player whose shot broke it, waves
// thrown around the centre, and the round over once every ship has burst.
#include "WorldTestClock.h"

#include "world/NewGame.h"
#include "world/WorldDigest.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const bigtime_t kTickPeriod = 33333;

// A round's arena stepped as every game of the round steps it: each tick on the world's
// clock, every player's commands, collisions, moves.
class TogetherRound
{
public:
    TogetherRound(int32 players, int32 localPlayer, int16 lastId = 40)
        : iArena(newTogetherArena(&iLive, lastId, players, localPlayer))
    {
        iLive = iArena.get();
    }

    void step(const std::vector<std::string>& commands)
    {
        iClock.advance(kTickPeriod);
        iLive->playerCommands(commands);
        iLive->collideObjects();
        iLive->moveObjects();
    }
    void steps(int ticks, const std::vector<std::string>& commands)
    {
        for (int i = 0; i < ticks; i++)
            step(commands);
    }
    ringMaster& arena() { return *iLive; }

    // A rock of that size at rest at location, in play at once.
    rock* putRock(float size, const GLvector& location, const GLvector& velocity = GLvector())
    {
        ActingWorld acting(iLive->iWsSources);
        rock* stone = new rock(size, &iLive);
        stone->setLocation(location.iGlfX, location.iGlfY, location.iGlfZ);
        stone->setMom(velocity.iGlfX, velocity.iGlfY, velocity.iGlfZ);
        iLive->addObject(stone, false);
        iLive->flushObjects();
        return stone;
    }

private:
    ringMaster* iLive = nullptr;
    std::unique_ptr<ringMaster> iArena;
    WorldTestClock iClock{iLive};
};

std::vector<std::string> only(int32 players, int32 player, const std::string& commands)
{
    std::vector<std::string> all(static_cast<size_t>(players));
    all[static_cast<size_t>(player)] = commands;
    return all;
}

int countOf(const ringMaster& arena, ObjectKind kind)
{
    int count = 0;
    for (int32 i = 0; i < arena.iBlObjects.CountItems(); i++) {
        if (static_cast<gameObject*>(arena.iBlObjects.ItemAt(i))->type() == kind)
            count++;
    }
    return count;
}

} // namespace

// Every game of a round builds the same world; only the ship it views from differs. Each
// ship is its player's, clear of the others, and the same commands make the same world.
TEST(TogetherArena, SameRoundInEveryPlayersGame_SameShipsAndTheSameWorld)
{
    for (int32 players = 2; players <= kMostPlayers; players++) {
        std::vector<std::string> commands(static_cast<size_t>(players));
        for (int32 p = 0; p < players; p++)
            commands[static_cast<size_t>(p)] = std::string(1 + p % 2, "4F5 "[p]);
        uint64 hostsDigest = 0;
        for (int32 local = 0; local < players; local++) {
            SCOPED_TRACE("players " + std::to_string(players) + ", local " + std::to_string(local));
            TogetherRound round(players, local);
            ringMaster& arena = round.arena();
            EXPECT_TRUE(arena.together());
            ASSERT_EQ(countOf(arena, ObjectKind::kShip), players);
            for (int32 p = 0; p < players; p++) {
                ship* own = arena.playerShip(p);
                ASSERT_NE(own, nullptr);
                EXPECT_EQ(own->iI16GoId, 41 + p);
                for (int32 q = 0; q < p; q++) {
                    float apart =
                        (own->GlvLocation() - arena.playerShip(q)->GlvLocation()).magnitude();
                    EXPECT_GT(apart, own->iGlfSize * 2);
                }
            }
            EXPECT_EQ(arena.iGoInput, arena.playerShip(local));
            EXPECT_EQ(arena.iGoViewpoint, arena.playerShip(local));

            round.steps(90, commands);
            EXPECT_EQ(arena.playersInPlay(), players);
            if (local == 0)
                hostsDigest = worldDigest(arena);
            EXPECT_EQ(worldDigest(arena), hostsDigest);
        }
    }
}

// A player's commands fly that player's ship alone; its shot breaks the rock ahead of it,
// and the rock's size goes to that player's score and to the total.
TEST(TogetherArena, PlayersShotBreaksARock_ScoresForThatPlayerAlone)
{
    struct shooterCase
    {
        int32 players;
        int32 shooter;
    };
    const shooterCase cases[] = {{2, 0}, {2, 1}, {4, 2}, {4, 3}};
    for (const shooterCase& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.shooter) + " of " + std::to_string(c.players));
        TogetherRound round(c.players, 0);
        ringMaster& arena = round.arena();
        ship* shooter = arena.playerShip(c.shooter);
        GLvector ahead = shooter->GlvLocation() + GLvector(0, 0, 12);
        rock* target = round.putRock(3, ahead);
        int16 targetId = target->iI16GoId;

        round.step(only(c.players, c.shooter, "F"));
        ASSERT_EQ(countOf(arena, ObjectKind::kProjectile), 1) << "only the shooter fired";
        for (int32 i = 0; i < arena.iBlObjects.CountItems(); i++) {
            auto* shot =
                dynamic_cast<projectile*>(static_cast<gameObject*>(arena.iBlObjects.ItemAt(i)));
            if (shot != nullptr) {
                EXPECT_EQ(shot->iIShooter, c.shooter);
            }
        }
        bool broken = false;
        for (int tick = 0; tick < 30 && !broken; tick++) {
            round.step(std::vector<std::string>(static_cast<size_t>(c.players)));
            broken = true;
            for (int32 i = 0; i < arena.iBlObjects.CountItems(); i++)
                broken &=
                    static_cast<gameObject*>(arena.iBlObjects.ItemAt(i))->iI16GoId != targetId;
        }
        ASSERT_TRUE(broken);
        EXPECT_EQ(arena.iGlfScore, 3);
        for (int32 p = 0; p < c.players; p++)
            EXPECT_EQ(arena.iGlfPlayerScore[p], p == c.shooter ? 3 : 0) << "player " << p;
    }
}

// Player 0's shot hits player 1's ship: its shields drop, and nobody scores for a ship.
TEST(TogetherArena, ShotHitsAnotherPlayersShip_ItsShieldsDropAndNobodyScores)
{
    TogetherRound round(2, 0);
    ringMaster& arena = round.arena();
    round.putRock(1.0f, GLvector(0, 20, 0)); // so that no wave comes meanwhile
    ship* target = arena.playerShip(1);
    target->setLocation(arena.playerShip(0)->iGlfX, 0, 12);
    round.step(only(2, 0, "F"));
    for (int tick = 0; tick < 10 && target->iGlfShieldsLeft == ship::kFullShields; tick++)
        round.step(only(2, 0, ""));
    EXPECT_LT(target->iGlfShieldsLeft, ship::kFullShields);
    EXPECT_EQ(arena.iGlfScore, 0);
    EXPECT_EQ(arena.iGlfPlayerScore[0], 0);
}

// The first wave of a round is thrown around the arena's centre even when no ship is there.
TEST(TogetherArena, NoRockLeft_WaveThrownAroundTheCentreNotAShip)
{
    TogetherRound round(3, 2);
    ringMaster& arena = round.arena();
    for (int32 p = 0; p < 3; p++)
        arena.playerShip(p)->setLocation(-15.0f + 15.0f * static_cast<float>(p), 15, 0);
    round.step(std::vector<std::string>(3));
    ASSERT_GT(countOf(arena, ObjectKind::kRock) + countOf(arena, ObjectKind::kShieldPowerUp), 0);
    for (int32 i = 0; i < arena.iBlObjects.CountItems(); i++) {
        auto* object = static_cast<gameObject*>(arena.iBlObjects.ItemAt(i));
        if (object->type() == ObjectKind::kShip)
            continue;
        // Placed 20 to 30 from the centre, and moved one tick straight away from it.
        float fromCentre = object->GlvLocation().magnitude();
        EXPECT_GE(fromCentre, 20.0f);
        EXPECT_LE(fromCentre, 31.0f);
    }
}

// A round is over once every player's ship has burst; until then the others play on.
TEST(TogetherArena, EveryShipBurst_RoundOver)
{
    TogetherRound round(2, 1);
    ringMaster& arena = round.arena();
    round.putRock(1.0f, GLvector(0, 20, 0));
    const std::vector<std::string> nothing(2);
    for (int32 player : {1, 0}) {
        SCOPED_TRACE("bursting player " + std::to_string(player));
        ship* doomed = arena.playerShip(player);
        doomed->iGlfShieldsLeft = 0.001f;
        round.putRock(2, doomed->GlvLocation() + GLvector(0, 0, 4.8f), GLvector(0, 0, -0.3f));
        for (int tick = 0; tick < 5 && arena.playerShip(player) != nullptr; tick++)
            round.step(nothing);
        EXPECT_EQ(arena.playerShip(player), nullptr);
        EXPECT_EQ(arena.playersInPlay(), player == 1 ? 1 : 0);
    }
    EXPECT_EQ(arena.iGoInput, nullptr);
}
