// Rounds played together by several games in one process, each with its own arena,
// lock-step and copies of its last ticks, each stepping on its own, their commands and
// digests carried between them by a queue that delays, reorders and loses them as a
// network would: every game ends in the same world as one stepped with every command known
// from the start, a world made to differ is found at the next comparison, the ticks
// stepped again tell the application nothing a second time, and every game's recording of
// the round plays it again to that world.
#include "MessageRecorders.h"
#include "ScriptedPilot.h"

#include "ScriptedRecording.h"

#include "net/LockStep.h"
#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "replay/RecordingReader.h"
#include "replay/ReplayFormat.h"
#include "sim/TogetherGame.h"
#include "sim/TogetherRecorder.h"
#include "world/NewGame.h"
#include "world/WorldDigest.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

const int16 kLastId = 30;
const bigtime_t kWorldStart = 7000000;

// Collects the commands a pilot sends in one tick.
class ReadCommands : public commandObject
{
public:
    void command(unsigned char command) override { read += static_cast<char>(command); }
    std::string read;
};

// Keys held for a while, then others: the same for a seed, whatever the world does.
std::string heldKeys(uint32_t seed, int32 tick)
{
    static const char* const kHeld[] = {"F", "4F", " ", "", "5", "A9F", "8 ", "F6"};
    std::mt19937 pattern(seed * 7919u + static_cast<uint32_t>(tick / 11));
    return kHeld[pattern() % 8];
}

// What the link would carry from one game to another.
struct datagram
{
    int64_t due = 0;
    uint32_t order = 0; // draws the order of datagrams due at once
    int32 from = 0;
    int32 to = 0;
    std::vector<std::pair<int32, std::string>> commands;
    std::vector<std::pair<int32, uint64>> digests;
};

// One player's game: the round's arena, its lock-step and its together game, with a pilot
// at the keys (a hunter for even players, held keys for odd ones).
class PlayerGame
{
public:
    // A game that records the round keeps its recording's bytes in `recording`.
    PlayerGame(int32 players, int32 number, int32 inputDelay, bool recorded = false)
        : lock(players, number, inputDelay),
          iArena(newTogetherArena(&iLive, kLastId, players, number)), iINumber(number)
    {
        iLive = iArena.get();
        TogetherCommands* commands = &lock;
        if (recorded) {
            recorder = std::make_unique<TogetherRecorder>(
                lock, &iLive,
                [this](std::vector<char>&& part) {
                    recording.insert(recording.end(), part.begin(), part.end());
                },
                "scripted", kLastId, kWorldStart,
                recordedPlayers{players, number, {"Ann", "Bea", "Cyd", "Dot"}});
            commands = recorder.get();
        }
        game = std::make_unique<TogetherGame>(&iLive, *commands, number, kWorldStart);
    }

    // Reads the pilot's keys and steps, unless the game waits.
    bool tryStep()
    {
        if (game->waitingFor() >= 0)
            return false;
        ReadCommands keys;
        if (iINumber % 2 == 1) {
            keys.read = heldKeys(static_cast<uint32_t>(iINumber), game->now());
        } else if (ship* own = iLive->playerShip(iINumber)) {
            ActingWorld acting(iLive->iWsSources);
            iHunter.poll(*iLive, *own, keys);
        }
        read[game->now() + lock.inputDelay()] = keys.read;
        game->step(keys.read);
        if (recorder != nullptr)
            recorder->record(game->now());
        return true;
    }

    // The commands of its last ticks and its latest digests, as each datagram carries them.
    datagram outgoing() const
    {
        datagram out;
        out.from = iINumber;
        int32 newest = lock.ownNewest();
        for (int32 tick = std::max(0, newest - LockStep::kMostBehind + 1); tick <= newest; tick++) {
            std::string commands;
            if (lock.ownCommands(tick, &commands))
                out.commands.emplace_back(tick, commands);
        }
        int32 every = TogetherCommands::kDigestEvery;
        for (int32 ticks = game->now() / every * every; ticks > 0 && out.digests.size() < 3;
             ticks -= every) {
            uint64 digest = 0;
            if (lock.ownDigest(ticks, &digest))
                out.digests.emplace_back(ticks, digest);
        }
        return out;
    }

    void receive(const datagram& in)
    {
        for (const auto& tick : in.commands)
            lock.arrived(in.from, tick.first, tick.second);
        for (const auto& digest : in.digests)
            lock.digestArrived(in.from, digest.first, digest.second);
    }

    ringMaster& arena() { return *iLive; }

    LockStep lock;
    std::unique_ptr<TogetherRecorder> recorder;
    std::vector<char> recording;
    std::unique_ptr<TogetherGame> game;
    // The player's own commands by the tick they act at.
    std::map<int32, std::string> read;

private:
    ringMaster* iLive = nullptr;
    std::unique_ptr<ringMaster> iArena;
    int32 iINumber;
    HunterPilot iHunter;
};

struct networkCase
{
    const char* name;
    int32 players;
    int32 inputDelay;
    int32 longestDelay; // in steps of the whole round; a datagram takes 0 to this many
    int32 lossPercent;
    uint32_t seed;
};

// Several games of one round, stepping on their own at uneven speeds, their datagrams
// carried by a queue of the case's delays and losses.
class TogetherRound
{
public:
    explicit TogetherRound(const networkCase& c, bool recorded = false) : iCase(c), iDraws(c.seed)
    {
        for (int32 number = 0; number < c.players; number++)
            games.push_back(
                std::make_unique<PlayerGame>(c.players, number, c.inputDelay, recorded));
    }

    // Until every game has stepped `ticks` ticks; false when they got stuck.
    bool playTo(int32 ticks)
    {
        for (int32 round = 0; round < ticks * 20; round++) {
            bool allThere = true;
            for (auto& player : games)
                allThere &= player->game->now() >= ticks;
            if (allThere)
                return true;
            iIMoment++;
            deliver(false);
            std::vector<int32> order(games.size());
            for (size_t i = 0; i < order.size(); i++)
                order[i] = static_cast<int32>(i);
            std::shuffle(order.begin(), order.end(), iDraws);
            for (int32 number : order) {
                // A game steps none, one or two ticks a round: their clocks run unevenly.
                PlayerGame& player = *games[static_cast<size_t>(number)];
                uint32_t draw = iDraws() % 8;
                int32 steps = draw == 0 ? 0 : draw == 1 ? 2 : 1;
                for (int32 s = 0; s < steps && player.game->now() < ticks; s++)
                    player.tryStep();
            }
            sendAll(false);
        }
        return false;
    }

    // Everything still on its way arrives, one more exchange that loses nothing, and every
    // game goes back for what it learnt.
    void finish()
    {
        deliver(true);
        sendAll(true);
        deliver(true);
        for (auto& player : games) {
            player->game->settle();
            if (player->recorder != nullptr)
                player->recorder->record(player->game->now());
        }
    }

    // The world stepped with every player's commands known from the start.
    uint64 referenceDigest(int32 ticks)
    {
        ringMaster* live = nullptr;
        std::unique_ptr<ringMaster> arena(newTogetherArena(&live, kLastId, iCase.players, 0));
        live = arena.get();
        std::vector<std::string> commands(static_cast<size_t>(iCase.players));
        for (int32 tick = 0; tick < ticks; tick++) {
            for (int32 p = 0; p < iCase.players; p++) {
                const auto& read = games[static_cast<size_t>(p)]->read;
                auto found = read.find(tick);
                commands[static_cast<size_t>(p)] = found != read.end() ? found->second : "";
            }
            live->iWsSources.iWcClock.beginTick(kWorldStart + tick * TogetherGame::kTickPeriod);
            live->playerCommands(commands);
            live->collideObjects();
            live->moveObjects();
        }
        referenceScore = live->iGlfScore;
        return worldDigest(*live);
    }

    // Changes what one player's datagrams say of one of its ticks, to one other game.
    void tamper(int32 from, int32 to, int32 tick, const std::string& commands)
    {
        iTampering = {from, to, tick, commands};
        iBTamper = true;
    }

    std::vector<std::unique_ptr<PlayerGame>> games;
    float referenceScore = 0;

private:
    void sendAll(bool lossless)
    {
        for (auto& sender : games) {
            datagram out = sender->outgoing();
            for (int32 to = 0; to < iCase.players; to++) {
                if (to == out.from)
                    continue;
                if (!lossless && static_cast<int32>(iDraws() % 100) < iCase.lossPercent)
                    continue;
                datagram copy = out;
                copy.to = to;
                copy.due = iIMoment + (lossless ? 0 : iDraws() % (iCase.longestDelay + 1));
                copy.order = iDraws();
                if (iBTamper && copy.from == iTampering.from && to == iTampering.to) {
                    for (auto& tick : copy.commands) {
                        if (tick.first == iTampering.tick)
                            tick.second = iTampering.commands;
                    }
                }
                iVQueue.push_back(copy);
            }
        }
    }

    void deliver(bool everything)
    {
        std::vector<datagram> due;
        std::vector<datagram> later;
        for (datagram& d : iVQueue)
            (everything || d.due <= iIMoment ? due : later).push_back(std::move(d));
        iVQueue = std::move(later);
        std::sort(due.begin(), due.end(), [](const datagram& a, const datagram& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        for (const datagram& d : due)
            games[static_cast<size_t>(d.to)]->receive(d);
    }

    struct tampering
    {
        int32 from = 0;
        int32 to = 0;
        int32 tick = 0;
        std::string commands;
    };

    networkCase iCase;
    std::mt19937 iDraws;
    int64_t iIMoment = 0;
    std::vector<datagram> iVQueue;
    bool iBTamper = false;
    tampering iTampering;
};

} // namespace

TEST(TogetherGames, DelayedReorderedAndLostCommands_EveryGameEndsInTheWorldOfAllCommandsKnown)
{
    const int32 kTicks = 600;
    const networkCase cases[] = {
        {"two games, short delays", 2, 2, 3, 5, 1},
        {"two games, long and uneven delays", 2, 2, 12, 10, 2},
        {"two games, no input delay", 2, 0, 4, 5, 3},
        {"four games", 4, 2, 6, 5, 4},
        {"four games, one tick of input delay, long delays", 4, 1, 10, 15, 5},
    };
    for (const networkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TogetherRound round(c);
        ASSERT_TRUE(round.playTo(kTicks)) << "the games got stuck";
        round.finish();

        uint64 reference = round.referenceDigest(kTicks);
        EXPECT_GT(round.referenceScore, 0) << "rocks were broken";
        int32 rollbacks = 0;
        uint64 firstsDigest = 0;
        ASSERT_TRUE(round.games[0]->lock.ownDigest(kTicks, &firstsDigest));
        for (auto& player : round.games) {
            EXPECT_EQ(player->game->now(), kTicks);
            EXPECT_EQ(worldDigest(player->arena()), reference);
            EXPECT_EQ(player->lock.partedAt(), -1);
            EXPECT_EQ(player->game->unreachedRollback(), -1);
            uint64 digest = 0;
            EXPECT_TRUE(player->lock.ownDigest(kTicks, &digest));
            EXPECT_EQ(digest, firstsDigest);
            rollbacks += player->game->rollbacks();
        }
        EXPECT_GT(rollbacks, 0) << "late commands sent games back";
    }
}

// One game hears another's tick 100 other than it was: its world differs from then on, and
// both find it at the next comparison, after 120 ticks.
TEST(TogetherGames, WorldMadeToDiffer_FoundAtTheNextComparison)
{
    for (const networkCase& c :
         {networkCase{"two games", 2, 2, 4, 5, 11}, networkCase{"four games", 4, 2, 6, 5, 12}}) {
        SCOPED_TRACE(c.name);
        TogetherRound round(c);
        round.tamper(0, 1, 100, "   ");
        ASSERT_TRUE(round.playTo(100));
        ASSERT_NE(round.games[1]->arena().playerShip(0), nullptr) << "player 0 still flies";
        ASSERT_TRUE(round.playTo(200));
        round.finish();
        for (int32 p : {0, 1}) {
            SCOPED_TRACE("player " + std::to_string(p));
            EXPECT_EQ(round.games[static_cast<size_t>(p)]->lock.partedAt(), 120);
        }
    }
}

// One game, its local hunter against another player whose held keys arrive 3 to 9 ticks
// late: the game keeps going back and stepping again. Those ticks play no sound again, and
// the application hears each object leave once and each score and shield level only when
// it changed; the world ends as the one stepped with every command known.
TEST(TogetherGames, RollbackStepsAgain_TellsNothingTwice)
{
    RecordedMessages recorded;
    const int32 kTicks = 450;
    PlayerGame host(2, 0, 2);
    std::mt19937 lateness(21);
    std::multimap<int32, int32> arrivals; // when -> the tick of player 1's commands
    for (int32 tick = 2; tick < kTicks; tick++)
        arrivals.emplace(tick + 3 + static_cast<int32>(lateness() % 7), tick);

    size_t soundsStepped = 0;
    size_t soundsSteppedAgain = 0;
    recorded.settle(); // the new round's sound
    for (int32 tick = 0; tick < kTicks; tick++) {
        for (auto due = arrivals.begin(); due != arrivals.end() && due->first <= tick;) {
            host.lock.arrived(1, due->second, heldKeys(1, due->second));
            due = arrivals.erase(due);
        }
        size_t before = recorded.soundsPlayed().size();
        host.game->settle(); // only goes back and steps again
        recorded.settle();
        size_t between = recorded.soundsPlayed().size();
        soundsSteppedAgain += between - before;
        ASSERT_TRUE(host.tryStep());
        recorded.settle();
        soundsStepped += recorded.soundsPlayed().size() - between;
    }
    for (auto& due : arrivals)
        host.lock.arrived(1, due.second, heldKeys(1, due.second));
    host.game->settle();
    recorded.settle();

    EXPECT_GT(host.game->ticksSteppedAgain(), kTicks / 4);
    EXPECT_GT(soundsStepped, 0u);
    EXPECT_EQ(soundsSteppedAgain, 0u);

    const ringMaster& world = host.arena();
    ASSERT_GT(world.iWsSources.iWiIds.last(), kLastId) << "identifiers went round: ids repeat";
    std::set<int16> left;
    for (const BMessage& removal : recorded.application().with(kMsgObjectsRemoved)) {
        int16 id = 0;
        for (int32 i = 0; removal.FindInt16("Object IDs", i, &id) == B_OK; i++)
            EXPECT_TRUE(left.insert(id).second) << "object " << id << " told to leave twice";
    }
    EXPECT_GT(left.size(), 20u);

    std::vector<BMessage> scores = recorded.application().with(kMsgScore);
    ASSERT_FALSE(scores.empty());
    std::vector<float> previous;
    for (const BMessage& score : scores) {
        std::vector<float> each;
        float value = 0;
        for (int32 i = 0; score.FindFloat("scores", i, &value) == B_OK; i++)
            each.push_back(value);
        ASSERT_EQ(each.size(), 2u);
        EXPECT_NE(each, previous) << "a score told again unchanged";
        float own = -1;
        score.FindFloat("score", &own);
        EXPECT_EQ(own, each[0]);
        previous = each;
    }
    EXPECT_EQ(previous, (std::vector<float>{world.iGlfPlayerScore[0], world.iGlfPlayerScore[1]}));

    std::vector<float> shields = recorded.shieldsReported();
    for (size_t i = 1; i < shields.size(); i++)
        EXPECT_NE(shields[i], shields[i - 1]) << "shields told again unchanged";

    // The world stepped with every command known from the start.
    ringMaster* live = nullptr;
    std::unique_ptr<ringMaster> reference(newTogetherArena(&live, kLastId, 2, 0));
    live = reference.get();
    for (int32 tick = 0; tick < kTicks; tick++) {
        auto own = host.read.find(tick);
        std::vector<std::string> commands = {own != host.read.end() ? own->second : "",
                                             tick < 2 ? "" : heldKeys(1, tick)};
        live->iWsSources.iWcClock.beginTick(kWorldStart + tick * TogetherGame::kTickPeriod);
        live->playerCommands(commands);
        live->collideObjects();
        live->moveObjects();
    }
    EXPECT_EQ(worldDigest(world), worldDigest(*live));
    if (!shields.empty()) {
        const ship* own = world.playerShip(0);
        EXPECT_EQ(shields.back(), own != nullptr ? own->iGlfShieldsLeft / ship::kFullShields : 0);
    }
}

// Every game of the round records it from the commands agreed, while rollbacks step its
// own world again: each recording is the same but for whose game made it, and plays the
// round again, every one of its digests holding, to the world all the games ended in.
TEST(TogetherGames, RecordedInEveryGame_EachRecordingReplaysToTheSameWorld)
{
    const int32 kTicks = 900;
    const networkCase cases[] = {
        {"two games", 2, 2, 6, 10, 31},
        {"four games", 4, 2, 8, 10, 32},
    };
    for (const networkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TogetherRound round(c, true);
        ASSERT_TRUE(round.playTo(kTicks)) << "the games got stuck";
        round.finish();
        const uint64 reference = round.referenceDigest(kTicks);

        std::vector<char> firsts;
        int32 rollbacks = 0;
        for (int32 number = 0; number < c.players; number++) {
            SCOPED_TRACE("player " + std::to_string(number));
            PlayerGame* player = round.games[static_cast<size_t>(number)].get();
            ASSERT_EQ(worldDigest(player->arena()), reference);
            rollbacks += player->game->rollbacks();
            player->recorder->finish();
            EXPECT_EQ(player->recorder->ticks(), kTicks);

            recordingRead read = readRecording(player->recording.data(), player->recording.size());
            ASSERT_EQ(read.iRefusal, recordingRefusal::kNone) << read.iSWhy;
            const GameRecording& recording = read.iRecording;
            EXPECT_TRUE(recording.iBEnded);
            EXPECT_EQ(recording.iIPlayers, c.players);
            EXPECT_EQ(recording.iILocalPlayer, number);
            EXPECT_EQ(recording.iVNames.size(), static_cast<size_t>(c.players));
            EXPECT_EQ(recording.iMDigests.size(),
                      static_cast<size_t>(kTicks / replayFormat::kTogetherDigestEvery));
            EXPECT_EQ(recording.iFScore, round.referenceScore);

            replayedGame replayed = replayRecording(recording);
            EXPECT_EQ(replayed.iITicks, kTicks);
            EXPECT_EQ(replayed.iIChecks, static_cast<int32>(recording.iMDigests.size()) + 1);
            EXPECT_EQ(replayed.iIHeld, replayed.iIChecks);
            EXPECT_EQ(replayed.iIPartedAt, -1);
            EXPECT_EQ(replayed.iU64FinalDigest, reference);

            // The same bytes once the header says player 0's game made it: the local player
            // is an int32 of the header, written in place.
            BMessage header;
            ASSERT_EQ(header.Unflatten(player->recording.data(),
                                       static_cast<ssize_t>(player->recording.size())),
                      B_OK);
            const size_t headerSize = static_cast<size_t>(header.FlattenedSize());
            ASSERT_EQ(header.ReplaceInt32("local player", 0), B_OK);
            std::vector<char> asPlayer0(headerSize);
            ASSERT_EQ(header.Flatten(asPlayer0.data(), static_cast<ssize_t>(headerSize)), B_OK);
            asPlayer0.insert(asPlayer0.end(),
                             player->recording.begin() + static_cast<long>(headerSize),
                             player->recording.end());
            if (number == 0)
                firsts = asPlayer0;
            else
                EXPECT_TRUE(asPlayer0 == firsts) << "the recordings differ beyond the header";
        }
        EXPECT_GT(rollbacks, 0) << "late commands sent games back while they recorded";
    }
}
