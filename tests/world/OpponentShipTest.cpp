// The opponent's ship as network play brings it into a game: rebuilt from its archive every
// quarter second, under the one local identifier the link gives it, in place of its last copy.
#include "ArenaBuilder.h"
#include "TestClock.h"

#include "platform/app/Message.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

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

} // namespace
