#include "world/ringMaster.h"

#include "controls/keyMapper.h"
#include "platform/app/Message.h"
#include "platform/kernel/OS.h"
#include "protocol/ApplicationPost.h"
#include "protocol/MessageCodes.h"
#include "world/CollisionGrid.h"
#include "world/ObjectBlock.h"
#include "world/WorldEchoes.h"
#include "world/WorldSources.h"
#include "world/gameObject.h"
#include "world/ship.h"

#include <algorithm>
#include <iterator>

std::atomic<OpponentListener*> ringMaster::sOlOpponentListener{nullptr};
void (*ringMaster::sListenerSend)(OpponentListener*, gameObject*) = nullptr;

namespace {

const int32 kListBlock = 20;
// A wave of level L has about L rocks; no game comes near this many pieces in one burst.
const int32 kMostScatterPieces = 4096;

// The lists hold void pointers, so an object must be added as a gameObject pointer: this cast back
// makes no adjustment for another type.
gameObject* objectAt(const BList& list, int32 index)
{
    return static_cast<gameObject*>(list.ItemAt(index));
}

// A draw as the fraction (draw mod 2000) / 1000 - 1, in -1..0.999.
float randomSpread()
{
    return static_cast<float>(worldRandom() % 2000) / 1000.0f - 1.0f;
}

// A draw as an angle (draw mod 1000) * 6.28 / 1000, in 0..6.28.
float randomAngle()
{
    return static_cast<float>(worldRandom() % 1000) * 6.28f / 1000.0f;
}

} // namespace

ringMaster::ringMaster(ringMaster** handle)
    : iBlObjects(kListBlock), iBlNewObjects(kListBlock), iBlDeadObjects(kListBlock),
      iBlNetObjects(kListBlock), iGoViewpoint(nullptr), iGoInput(nullptr), iILevel(1),
      iRmHandle(handle), iGlfScore(0)
{
    sOlOpponentListener = nullptr;
}

ringMaster::ringMaster(const ringMaster& other)
    // Room for every duplicate at once, so that the list grows only once.
    : iBlObjects(std::max(kListBlock, other.iBlObjects.CountItems())), iBlNewObjects(kListBlock),
      iBlDeadObjects(kListBlock), iBlNetObjects(kListBlock), iGoViewpoint(nullptr),
      iGoInput(nullptr), iILevel(other.iILevel), iRmHandle(other.iRmHandle),
      iGlfScore(other.iGlfScore), iIPlayers(other.iIPlayers), iWsSources(other.iWsSources),
      iSsStamp(other.iSsStamp)
{
    *this = other;
}

ringMaster& ringMaster::operator=(const ringMaster& other)
{
    if (this == &other)
        return *this;
    // Only ever filled when empty; anything already listed would otherwise be lost.
    for (int32 i = 0; i < iBlObjects.CountItems(); i++)
        releaseObject(objectAt(iBlObjects, i));
    iBlObjects.MakeEmpty();
    iBlDeadObjects.MakeEmpty(); // only ever objects of the list just emptied
    releaseBlock();
    iGoViewpoint = nullptr;
    iGoInput = nullptr;

    int32 count = other.iBlObjects.CountItems();
    void* const* originals = other.iBlObjects.Items();
    if (count > 0)
        iObjectBlock = ObjectBlock::take(static_cast<size_t>(count));
    for (int32 i = 0; i < count; i++) {
        gameObject* original = static_cast<gameObject*>(originals[i]);
        gameObject* copy = original->duplicateInto(*iObjectBlock);
        if (copy == nullptr)
            copy = original->duplicate();
        iBlObjects.AddItem(copy);
        if (original == other.iGoViewpoint)
            iGoViewpoint = copy;
        if (original == other.iGoInput)
            iGoInput = copy;
    }
    if (iObjectBlock != nullptr)
        iObjectBlock->noteFilled(static_cast<size_t>(count));
    iILevel = other.iILevel;
    iRmHandle = other.iRmHandle;
    iGlfScore = other.iGlfScore;
    iIPlayers = other.iIPlayers;
    std::copy(std::begin(other.iGlfPlayerScore), std::end(other.iGlfPlayerScore),
              std::begin(iGlfPlayerScore));
    iWsSources = other.iWsSources;
    iSsStamp = other.iSsStamp;
    return *this;
}

ringMaster::~ringMaster()
{
    // Brings waiting objects into the list, so that the loop below deletes them too. The list's
    // storage is fetched afterwards because the flush can change it.
    flushObjects();
    void* const* objects = iBlObjects.Items();
    for (int32 i = 0; i < iBlObjects.CountItems(); i++) {
        auto* object = static_cast<gameObject*>(objects[i]);
        if (iObjectBlock == nullptr || !iObjectBlock->holds(object))
            delete object;
    }
    releaseBlock();
}

void ringMaster::addObject(gameObject* object, bool fromNetwork)
{
    if (object == nullptr)
        return;
    // Received objects are not sent to the listener, or they would go back where they came from.
    if (fromNetwork) {
        if (object->mBNetUpdates)
            iBlNetObjects.AddItem(object);
        else
            iBlNewObjects.AddItem(object);
        return;
    }
    // A new local object is sent at once, before the flush that brings it into play. Add an object
    // only once: the queues do not look for duplicates, and a second entry would have it deleted
    // twice.
    if (object->NetCreates() || object->mBNetUpdates)
        sendToListener(object);
    iBlNewObjects.AddItem(object);
}

void ringMaster::deleteObject(gameObject* object)
{
    if (object == nullptr)
        return;
    // A second entry would make flushObjects release the same object twice, for example when a
    // shot hits two things in one tick.
    if (!iBlDeadObjects.HasItem(object))
        iBlDeadObjects.AddItem(object);
    if (object == iGoViewpoint)
        iGoViewpoint = nullptr;
    if (object == iGoInput)
        iGoInput = nullptr;
}

void ringMaster::flushObjects()
{
    ActingWorld acting(iWsSources);
    float oldScore = iGlfScore;
    BMessage removed(kMsgObjectsRemoved);
    bool deletedAny = false;

    while (!iBlDeadObjects.IsEmpty()) {
        gameObject* dead = objectAt(iBlDeadObjects, 0);
        // An object marked before it came into play leaves the queue it waits in, so that
        // it is never put into play after it was deleted.
        if (!iBlObjects.RemoveItem(static_cast<void*>(dead)) &&
            !iBlNewObjects.RemoveItem(static_cast<void*>(dead)))
            iBlNetObjects.RemoveItem(static_cast<void*>(dead));
        iBlDeadObjects.RemoveItem(static_cast<int32>(0));
        float points = dead->points();
        iGlfScore += points;
        if (together()) {
            int32 player = dead->scoresFor();
            if (player >= 0 && player < iIPlayers)
                iGlfPlayerScore[player] += points;
        }
        removed.AddInt16("Object IDs", dead->iI16GoId);
        WorldEchoes::noteRemoved(dead->iI16GoId);
        releaseObject(dead);
        deletedAny = true;
    }

    BList received(kListBlock);
    while (!iBlNetObjects.IsEmpty()) {
        gameObject* replacement = objectAt(iBlNetObjects, 0);
        BList setAside(kListBlock);
        while (!iBlObjects.IsEmpty()) {
            gameObject* listed =
                static_cast<gameObject*>(iBlObjects.RemoveItem(static_cast<int32>(0)));
            if (listed->iI16GoId == replacement->iI16GoId) {
                if (listed == iGoViewpoint)
                    iGoViewpoint = nullptr;
                if (listed == iGoInput)
                    iGoInput = nullptr;
                releaseObject(listed);
                break;
            }
            setAside.AddItem(listed);
        }
        iBlObjects.AddList(&setAside);
        iBlNetObjects.RemoveItem(static_cast<int32>(0));
        replacement->mBNetUpdates = false;
        received.AddItem(replacement);
    }
    iBlObjects.AddList(&received);
    iBlObjects.AddList(&iBlNewObjects);
    iBlNewObjects.MakeEmpty();

    // A game played together tells its score and removals itself, once for ticks that a
    // rollback steps again.
    if (WorldEchoes::held())
        return;
    if (iGlfScore > oldScore) {
        BMessage score(kMsgScore);
        score.AddFloat("score", iGlfScore);
        postToApplication(&score);
    }
    if (deletedAny)
        postToApplication(&removed);
}

void ringMaster::collideObjects()
{
    ActingWorld acting(iWsSources);
    // Kept from tick to tick so that its cells are reused; the live arena is stepped on one
    // thread only.
    static thread_local CollisionGrid grid;
    grid.collide(iBlObjects);
}

void ringMaster::moveObjects()
{
    ActingWorld acting(iWsSources);
    bool rockLeft = false;
    int32 count = iBlObjects.CountItems();
    for (int32 i = 0; i < count; i++) {
        gameObject* object = objectAt(iBlObjects, i);
        object->move();
        if (object->type() == ObjectKind::kRock)
            rockLeft = true;
    }

    if (!rockLeft) {
        iILevel += 1;
        // Alone, the wave is thrown around the ship; together, around the arena's centre,
        // while any player's ship is in play (each game has a viewpoint of its own).
        gameObject* around = iGoViewpoint;
        if (together()) {
            around = nullptr;
            for (int32 player = 0; player < iIPlayers && around == nullptr; player++)
                around = playerShip(player);
        }
        if (around != nullptr) {
            float level = static_cast<float>(iILevel);
            gameObject* center = around->duplicate();
            center->setMom(0, 0, 0);
            if (together())
                center->setLocation(0, 0, 0);
            sphereScatter(*center, 5 * level, *center, level / 10, 25, 5, 5, 2, createRock);
            delete center;
        }
    }
    flushObjects();
}

void ringMaster::sphereScatter(const gameObject& center, float total, const gameObject& source,
                               float speed, float meanDistance, float distanceSpread,
                               float meanSize, float sizeSpread, gameObjectFactory factory)
{
    ActingWorld acting(iWsSources);
    worldReseed(static_cast<unsigned int>(worldTime()));
    GLvector centerLocation = center.GlvLocation();
    GLvector centerVelocity = center.GlvMomentum();
    GLvector sourceLocation = source.GlvLocation();
    float remaining = total;
    const float startTotal = total;

    // The loop ends for any arguments: a piece that would not shrink what remains (a size
    // of 0, one lost in the rounding of an enormous total, or not a number) ends the burst,
    // and no burst makes more than kMostScatterPieces. Every burst of a game spends its
    // budget long before either.
    for (int32 pieces = 0; remaining > sizeSpread && pieces < kMostScatterPieces; pieces++) {
        float distance = randomSpread() * distanceSpread + meanDistance;
        float azimuth = randomAngle();
        float elevation = randomAngle();
        float size = randomSpread() * sizeSpread + meanSize;
        if (!(remaining - size < remaining))
            break;

        GLvector direction;
        direction.fromEulerAngles(azimuth, elevation);
        GLvector location = centerLocation + direction * distance;
        GLvector away = location - sourceLocation;
        // A piece born exactly on the source has no direction away from it; it flies out
        // from the centre instead.
        GLvector heading = away.magnitude() > 0 ? away.normalized() : direction;
        GLvector velocity = heading * (size / startTotal) * speed + centerVelocity;

        gameObject* object = factory(location, velocity, size, iRmHandle);
        if (object->NetCreates() || object->mBNetUpdates)
            sendToListener(object);
        iBlNewObjects.AddItem(object);
        remaining -= size;
    }
}

void ringMaster::inputTo(gameObject* object)
{
    iGoInput = object;
}

// The object is not owned. It should belong to this arena, since deleteObject and flushObjects
// clear the pointer when the object goes.
void ringMaster::viewFrom(gameObject* object)
{
    iGoViewpoint = object;
}

void ringMaster::pollKeyboard(const keyMapper* mapper)
{
    ActingWorld acting(iWsSources);
    if (iGoInput != nullptr && mapper != nullptr)
        mapper->poll(*iGoInput, KeyStateReader::Simulation);
}

void ringMaster::keyboard(unsigned char command)
{
    ActingWorld acting(iWsSources);
    if (iGoInput != nullptr)
        iGoInput->command(command);
}

void ringMaster::playerCommands(const std::vector<std::string>& commands)
{
    ActingWorld acting(iWsSources);
    ship* ships[kMostPlayers] = {};
    int32 players = std::min<int32>(iIPlayers, static_cast<int32>(commands.size()));
    for (int32 i = 0; i < iBlObjects.CountItems(); i++) {
        gameObject* object = objectAt(iBlObjects, i);
        if (object->type() != ObjectKind::kShip)
            continue;
        auto* hull = dynamic_cast<ship*>(object);
        if (hull != nullptr && hull->iIPlayer >= 0 && hull->iIPlayer < players &&
            !iBlDeadObjects.HasItem(hull))
            ships[hull->iIPlayer] = hull;
    }
    for (int32 player = 0; player < players; player++) {
        if (ships[player] == nullptr)
            continue;
        for (char command : commands[static_cast<size_t>(player)])
            ships[player]->command(static_cast<unsigned char>(command));
    }
}

ship* ringMaster::playerShip(int32 player) const
{
    for (int32 i = 0; i < iBlObjects.CountItems(); i++) {
        gameObject* object = objectAt(iBlObjects, i);
        if (object->type() != ObjectKind::kShip)
            continue;
        auto* hull = dynamic_cast<ship*>(object);
        if (hull != nullptr && hull->iIPlayer == player && !iBlDeadObjects.HasItem(hull))
            return hull;
    }
    return nullptr;
}

int32 ringMaster::playersInPlay() const
{
    int32 count = 0;
    for (int32 i = 0; i < iBlObjects.CountItems(); i++) {
        gameObject* object = objectAt(iBlObjects, i);
        if (object->type() != ObjectKind::kShip)
            continue;
        auto* hull = dynamic_cast<ship*>(object);
        if (hull != nullptr && hull->iIPlayer >= 0 && hull->iIPlayer < iIPlayers &&
            !iBlDeadObjects.HasItem(hull))
            count++;
    }
    return count;
}

void ringMaster::netUpdateObjects()
{
    // Only saves walking the list; sendToListener reads the pointer again, as it may be cleared
    // meanwhile.
    if (sOlOpponentListener == nullptr)
        return;
    int32 count = iBlObjects.CountItems();
    for (int32 i = 0; i < count; i++) {
        gameObject* object = objectAt(iBlObjects, i);
        if (object->mBNetUpdates)
            sendToListener(object);
    }
}

BRect ringMaster::resizeRectPerimeter(const BRect& frame, const float& perimeter) const
{
    float width = frame.right - frame.left;
    float height = frame.bottom - frame.top;
    // A 400 by 200 frame with perimeter 12 gives a scale of 0.01 and a rectangle from (-2, -1) to
    // (2, 1). The frame's width and height must not add up to 0.
    float scale = perimeter / (2 * (width + height));
    float halfWidth = width * scale / 2;
    float halfHeight = height * scale / 2;
    return BRect(-halfWidth, -halfHeight, halfWidth, halfHeight);
}

void ringMaster::releaseObject(gameObject* object)
{
    // A heap object is deleted. One inside the block must not be: at most its destructor runs
    // here, and its memory goes back with the block.
    if (iObjectBlock == nullptr || !iObjectBlock->holds(object))
        delete object;
    else if (iObjectBlock->forget(object))
        object->~gameObject();
}

void ringMaster::releaseBlock()
{
    if (iObjectBlock == nullptr)
        return;
    // Destructors run before the block is given back, while the storage still belongs to this
    // arena.
    for (gameObject* object : iObjectBlock->toDestroy())
        object->~gameObject();
    ObjectBlock::giveBack(iObjectBlock);
    iObjectBlock = nullptr;
}

void ringMaster::sendToListener(gameObject* object)
{
    // Read once, so that the test and the call use the same listener even if a new arena clears it
    // in between.
    OpponentListener* listener = sOlOpponentListener;
    if (listener != nullptr && sListenerSend != nullptr)
        sListenerSend(listener, object);
}
