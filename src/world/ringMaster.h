#pragma once

#include "platform/support/List.h"
#include "platform/support/Rect.h"
#include "platform/support/SupportDefs.h"
#include "world/Players.h"
#include "world/WorldSources.h"
#include "world/createFunctions.h"

#include <atomic>
#include <string>
#include <vector>

class ObjectBlock;
class OpponentListener;
class gameObject;
class keyMapper;
class quaternion;
class ship;
class zuffView;

// What the simulation driver stamps on each snapshot it publishes, for the views that draw
// between two of them. An arena no tick has stepped (a new game's first copy) carries none.
struct SnapshotStamp
{
    // When the tick began, on the real clock (a replay's world clock runs on recorded time).
    bigtime_t iBtTickStart = 0;
    // The ticks the driver has stepped the arena, counted from 1 with each game it takes.
    int64 iI64Tick = 0;
    // Which game: the driver counts the arenas it takes, from 1; 0 for no stamp.
    int32 iIGame = 0;

    bool stamped() const { return iIGame != 0; }
};

// The arena: owns the objects of one game, collides, moves and removes them, counts the
// score and throws a new wave of rocks when none is left.
//
// A game played together holds one ship per player in one arena: each player's commands go
// to that player's ship, each rock broken scores for the player whose shot broke it, and a
// new wave is thrown around the arena's centre rather than around one ship.
//
// The same tick starts (iWsSources.iWcClock) and the same commands make the same game.
// The live arena is stepped by the simulation thread alone; after each step a deep copy (a
// snapshot) goes to the application and the views, which only read it. The arena holds no
// lock.
class ringMaster
{
public:
    explicit ringMaster(ringMaster** handle);
    // The snapshot: a duplicate of every object in play, same identifiers and handle. The
    // duplicates share one block of memory from a pool, released whole with the snapshot.
    ringMaster(const ringMaster& other);
    // Fills an empty arena as the snapshot copy does.
    ringMaster& operator=(const ringMaster& other);
    // Flushes, then deletes every object in play.
    ~ringMaster();

    // Queues an object (owned from now on) that comes into play at the next flush; one from
    // the network with mBNetUpdates replaces the listed object of the same identifier.
    void addObject(gameObject* object, bool fromNetwork);
    // Marks a listed object for deletion at the next flush; stops using it as viewpoint or
    // input object at once.
    void deleteObject(gameObject* object);
    // Deletes the marked objects (scoring them), puts the received and the new ones into
    // play, and reports 'dloi' and 'scor' to the application.
    void flushObjects();
    // Tests every pair of colliding objects once, the later one of each pair checking.
    void collideObjects();
    // Moves every object, starts a new wave when no rock is left, then flushes.
    void moveObjects();
    // Makes objects through factory around center until the sizes spent add up to more
    // than total - sizeSpread; they fly away from source. Reseeds the world's generator from its
    // clock.
    void sphereScatter(const gameObject& center, float total, const gameObject& source, float speed,
                       float meanDistance, float distanceSpread, float meanSize, float sizeSpread,
                       gameObjectFactory factory);
    void inputTo(gameObject* object);
    void viewFrom(gameObject* object);
    // Sends the commands of the held keys to the input object.
    void pollKeyboard(const keyMapper* mapper);
    void keyboard(unsigned char command);
    // A game played together: each player's commands of one tick (commands[p] for player p,
    // player 0's first) to that player's ship, if it is still in play.
    void playerCommands(const std::vector<std::string>& commands);
    // The ship of that player in play (listed and not bursting this tick), or null.
    ship* playerShip(int32 player) const;
    // How many players' ships are in play; a game played together ends when none is.
    int32 playersInPlay() const;
    bool together() const { return iIPlayers > 1; }
    // Sends the objects marked for network updates to the listener, if there is one.
    void netUpdateObjects();

    // Drawing, on a snapshot in a view's thread.
    void projection(const quaternion& view, const BRect& frame, bool globalView);
    // The rectangle centred on the origin with the frame's aspect and the given perimeter.
    BRect resizeRectPerimeter(const BRect& frame, const float& perimeter) const;
    void enableLighting() const;
    void drawObjects(zuffView& view) const;

    BList iBlObjects;
    BList iBlNewObjects;
    BList iBlDeadObjects;
    BList iBlNetObjects;
    gameObject* iGoViewpoint;
    gameObject* iGoInput;
    int32 iILevel;
    ringMaster** iRmHandle;
    float iGlfScore;
    // 1 in a game of one's own; 2 to kMostPlayers in a game played together.
    int32 iIPlayers = 1;
    // In a game played together, each player's part of iGlfScore: the points of the rocks
    // that player's shots broke. Unused in a game of one's own.
    float iGlfPlayerScore[kMostPlayers] = {0, 0, 0, 0};
    // The world's clock, generator and identifiers; a copy carries them on from where the
    // original stood. The stepping methods above make them acting while they run.
    WorldSources iWsSources;
    // Set by the driver on the snapshots it publishes; copied with the arena.
    SnapshotStamp iSsStamp;

    // Atomic: every new arena clears it (a new game is built on the application thread)
    // while the simulation thread reads it on each tick.
    static std::atomic<OpponentListener*> sOlOpponentListener;
    // How an object reaches the listener's Send. The network layer sets it together with
    // the listener, so that the world does not link against the network layer.
    static void (*sListenerSend)(OpponentListener* listener, gameObject* object);

private:
    void sendToListener(gameObject* object);
    // Destroys an object of this arena: in place when it lies in iObjectBlock, else deleted.
    void releaseObject(gameObject* object);
    // Destroys the copies in iObjectBlock that need it and gives the block back.
    void releaseBlock();

    // Holds the duplicates of a snapshot; null in an arena that was not copied.
    ObjectBlock* iObjectBlock = nullptr;
};
