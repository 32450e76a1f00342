// The opponent's ship as network play brings it into a game: rebuilt from its archive every
// quarter second, under the one local identifier the link gives it, in place of its last copy.
#include "ArenaBuilder.h"
#include "MessageRecorders.h"
#include "TestClock.h"

#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The ticks between two updates of the driver: a quarter of a second is first passed on the
// eighth.
const int kTicksPerUpdate = 8;

// One game of two that are joined: a new game's arena, stepped as the driver steps it,
// receiving the other game's ship as the link and the driver receive it.
class JoinedGame
{
public:
    JoinedGame()
    {
        newGame(&live);
        // A rock at rest in a corner, out of the ships' way: no wave is thrown, and nothing
        // but the two ships meets.
        putInPlay(*live, new rock(1, &live), GLvector(20, 20, 20));
    }
    ~JoinedGame() { delete live; }
    JoinedGame(const JoinedGame&) = delete;
    JoinedGame& operator=(const JoinedGame&) = delete;

    void tick()
    {
        live->collideObjects();
        live->moveObjects();
    }

    // What the driver sends on an update: the archive of the game's own ship.
    BMessage update() const
    {
        BMessage archive(0);
        player()->Archive(&archive, true);
        return archive;
    }

    // Rebuilds the archive with the ship prototype, gives it the local identifier of that
    // remote ship, and puts it into play between two ticks, in place of its last copy.
    gameObject* receive(BMessage archive)
    {
        gameObject* copy = static_cast<gameObject*>(mPrototype.Instantiate(&archive));
        auto known = mLocalIds.find(copy->iI16GoId);
        if (known != mLocalIds.end()) {
            copy->iI16GoId = known->second;
        } else {
            int16 remote = copy->iI16GoId;
            copy->GetNewId();
            mLocalIds[remote] = copy->iI16GoId;
        }
        copy->iRingMasterHandle = &live;
        live->addObject(copy, true);
        live->flushObjects();
        return copy;
    }

    ship* player() const { return static_cast<ship*>(live->iGoInput); }

    bool playerInsideTheBox() const
    {
        const ship* flying = player();
        return flying != nullptr && std::fabs(flying->iGlfX) <= gameObject::iGlfXMax &&
               std::fabs(flying->iGlfY) <= gameObject::iGlfYMax &&
               std::fabs(flying->iGlfZ) <= gameObject::iGlfZMax;
    }

    std::string playerPlace() const
    {
        const ship* flying = player();
        if (flying == nullptr)
            return ": no ship";
        return ": at (" + std::to_string(flying->iGlfX) + ", " + std::to_string(flying->iGlfY) +
               ", " + std::to_string(flying->iGlfZ) + ")";
    }

    ringMaster* live = nullptr;

private:
    ship mPrototype{2.5f, nullptr};
    std::map<int16, int16> mLocalIds;
};

// Two games started at the same moment: both ships at rest at the centre. With no lag, both
// games send on the same tick, each before it has put the other's update into play.
TEST(OpponentShip, TwoGamesStartedTogether_BothShipsStayInTheBox)
{
    struct Case
    {
        int lag;         // ticks between the two games' updates
        int thrustTicks; // the first game's player holds thrust this long at the start
    };
    // The last case: the ships meet and part as any two do, mirrored in the two games.
    for (Case c : {Case{0, 0}, Case{3, 0}, Case{0, 5}}) {
        SCOPED_TRACE("updates " + std::to_string(c.lag) + " ticks apart, thrust for " +
                     std::to_string(c.thrustTicks));
        TestClock clock;
        JoinedGame first, second;
        for (int tick = 1; tick <= 300; tick++) {
            if (tick <= c.thrustTicks)
                first.live->keyboard(' ');
            first.tick();
            second.tick();
            std::optional<BMessage> toSecond, toFirst;
            if (tick % kTicksPerUpdate == 0)
                toSecond = first.update();
            if ((tick + c.lag) % kTicksPerUpdate == 0)
                toFirst = second.update();
            if (toSecond)
                second.receive(*toSecond);
            if (toFirst)
                first.receive(*toFirst);
            ASSERT_TRUE(first.playerInsideTheBox()) << "tick " << tick << first.playerPlace();
            ASSERT_TRUE(second.playerInsideTheBox()) << "tick " << tick << second.playerPlace();
        }
    }
}

class OpponentShipMessages : public ::testing::Test
{
protected:
    OpponentShipMessages()
    {
        game.emplace();
        ship opponent(2.5f, nullptr);
        opponent.setLocation(10, 0, 0);
        copy = static_cast<ship*>(game->receive(archiveOf(opponent)));
        recorded.settle();
        recorded.application().clear();
    }
    // The game goes before the recording application does.
    ~OpponentShipMessages() override { game.reset(); }

    static BMessage archiveOf(const gameObject& object)
    {
        BMessage archive(0);
        object.Archive(&archive, true);
        return archive;
    }

    // A rock of that mass rams the ship head-on along x from 2 away.
    void ram(ship& target, float mass, float speed)
    {
        rock* boulder = putInPlay(*game->live, new rock(1, &game->live),
                                  GLvector(target.iGlfX + 2, target.iGlfY, target.iGlfZ),
                                  GLvector(-speed, 0, 0));
        boulder->iGlfMass = mass;
        target.setMom(0, 0, 0);
        boulder->collisionCheck(target);
    }

    RecordedMessages recorded;
    TestClock clock;
    std::optional<JoinedGame> game;
    ship* copy = nullptr;
};

TEST_F(OpponentShipMessages, RebuiltShipHitUntilItBursts_ReportsNoShields)
{
    ram(*copy, 2, 1); // damage 2
    EXPECT_LT(copy->iGlfShieldsLeft, ship::kFullShields);
    ram(*copy, 20, 1); // damage 20: it bursts
    EXPECT_EQ(copy->iGlfShieldsLeft, 0);
    EXPECT_TRUE(game->live->iBlDeadObjects.HasItem(copy));
    EXPECT_EQ(recorded.shieldsReported(), std::vector<float>{});
    EXPECT_EQ(game->player()->iGlfShieldsLeft, ship::kFullShields);
}

TEST_F(OpponentShipMessages, PlayersShipRamsTheRebuiltShip_OnlyThePlayersShieldsReported)
{
    ship* player = game->player();
    player->setLocation(copy->iGlfX - 4.9f, 0, 0).setMom(0.1f, 0, 0);
    copy->setMom(-0.1f, 0, 0);
    ASSERT_TRUE(copy->collisionCheck(*player));
    ASSERT_LT(player->iGlfShieldsLeft, ship::kFullShields);
    EXPECT_EQ(recorded.shieldsReported(),
              std::vector<float>{player->iGlfShieldsLeft / ship::kFullShields});

    ram(*player, 2, 1);
    EXPECT_EQ(recorded.shieldsReported().size(), 2u);
}

} // namespace
