#include "world/gameObject.h"

#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "sound/soundThread.h"
#include "world/Players.h"
#include "world/WorldEchoes.h"
#include "world/WorldSources.h"

#include <cmath>

const float gameObject::iGlfXMax = 25;
const float gameObject::iGlfYMax = 25;
const float gameObject::iGlfZMax = 25;
std::atomic<soundThread*> gameObject::sSoundThread{nullptr};

namespace {

// One axis of the default motion: the step, then the bounce that reflects it at a wall.
// Answers whether the object was found beyond a wall.
bool stepAxis(float& location, float& velocity, float size, float halfEdge)
{
    location = location + velocity;
    if (location > halfEdge - size) {
        // Only an outward velocity is turned round. If one already heading inward were turned too,
        // an object far outside would flip back and forth and stay there.
        if (velocity > 0)
            velocity = -velocity;
        // Two steps back from the overshoot leave the object one step inside where it began. With
        // size 2, halfEdge 25, location 22.5 and velocity 1, the step gives 23.5, beyond 23; the
        // velocity becomes -1 and the location 21.5.
        location = location + 2 * velocity;
        return true;
    }
    if (location < size - halfEdge) {
        if (velocity < 0)
            velocity = -velocity;
        location = location + 2 * velocity;
        return true;
    }
    return false;
}

} // namespace

// Size 2 gives a mass of 8 * 3.1415 = 25.132. A subclass that wants another mass sets it after
// this constructor has run.
gameObject::gameObject(const float& size, ringMaster** handle)
    : iGlfX(0), iGlfY(0), iGlfZ(0), iGlfXMom(0), iGlfYMom(0), iGlfZMom(0), iGlfSize(size),
      iGlfMass(powf(size, 3) * 3.1415f), iRingMasterHandle(handle), iI16GoId(0), mBNetUpdates(false)
{
    GetNewId();
}

gameObject::gameObject(BMessage* archive)
    : BArchivable(archive), iGlfX(0), iGlfY(0), iGlfZ(0), iGlfXMom(0), iGlfYMom(0), iGlfZMom(0),
      iGlfSize(0), iGlfMass(0), iRingMasterHandle(nullptr), iI16GoId(0), mBNetUpdates(false)
{
    if (archive == nullptr)
        return;
    archive->FindFloat("iGlfX", &iGlfX);
    archive->FindFloat("iGlfY", &iGlfY);
    archive->FindFloat("iGlfZ", &iGlfZ);
    archive->FindFloat("iGlfXMom", &iGlfXMom);
    archive->FindFloat("iGlfYMom", &iGlfYMom);
    archive->FindFloat("iGlfZMom", &iGlfZMom);
    archive->FindFloat("iGlfSize", &iGlfSize);
    archive->FindFloat("iGlfMass", &iGlfMass);
    BMessage nested;
    if (archive->FindMessage("iQOrientation", &nested) == B_OK)
        iQOrientation = quaternion(&nested);
    if (archive->FindMessage("iQOrientationChange", &nested) == B_OK)
        iQOrientationChange = quaternion(&nested);
    archive->FindBool("mBNetUpdates", &mBNetUpdates);
    // No GetNewId here: the archived identifier must survive, because ringMaster::flushObjects
    // finds the object to replace by it.
    archive->FindInt16("iI16GoId", &iI16GoId);
}

gameObject::gameObject(const gameObject& other) : commandObject(), BArchivable()
{
    gameObject::operator=(other);
}

gameObject::~gameObject() = default;

void gameObject::command(unsigned char) {}

gameObject& gameObject::operator=(const gameObject& other)
{
    iGlfX = other.iGlfX;
    iGlfY = other.iGlfY;
    iGlfZ = other.iGlfZ;
    iGlfXMom = other.iGlfXMom;
    iGlfYMom = other.iGlfYMom;
    iGlfZMom = other.iGlfZMom;
    iGlfSize = other.iGlfSize;
    iGlfMass = other.iGlfMass;
    iQOrientation = other.iQOrientation;
    iQOrientationChange = other.iQOrientationChange;
    iRingMasterHandle = other.iRingMasterHandle;
    iI16GoId = other.iI16GoId;
    mBNetUpdates = other.mBNetUpdates;
    return *this;
}

gameObject* gameObject::duplicateInto(ObjectBlock&) const
{
    return nullptr;
}

float gameObject::points()
{
    return 0;
}

int32 gameObject::scoresFor() const
{
    return kNoPlayer;
}

bool gameObject::NetCreates() const
{
    return false;
}

bool gameObject::collides() const
{
    return true;
}

// Gives up this object's own part along the line of centres and takes the other's, weighted by
// mass. When both objects run this version, mass times change is equal and opposite, so total
// momentum is kept. Neither mass may be 0.
void gameObject::collisionAction(gameObject& other, const GLvector& mine, const GLvector& theirs)
{
    addMom(mine * -1.0f);
    addMom(theirs * (other.iGlfMass / iGlfMass));
}

void gameObject::wallCollisionAction() {}

void gameObject::move()
{
    if (stepAxis(iGlfX, iGlfXMom, iGlfSize, iGlfXMax))
        wallCollisionAction();
    if (stepAxis(iGlfY, iGlfYMom, iGlfSize, iGlfYMax))
        wallCollisionAction();
    if (stepAxis(iGlfZ, iGlfZMom, iGlfSize, iGlfZMax))
        wallCollisionAction();
    iQOrientation = (iQOrientation * iQOrientationChange).normalized();
}

void gameObject::pointCamera(const quaternion&) {}

status_t gameObject::Archive(BMessage* into, bool) const
{
    BArchivable::Archive(into, true);
    into->AddFloat("iGlfX", iGlfX);
    into->AddFloat("iGlfY", iGlfY);
    into->AddFloat("iGlfZ", iGlfZ);
    into->AddFloat("iGlfXMom", iGlfXMom);
    into->AddFloat("iGlfYMom", iGlfYMom);
    into->AddFloat("iGlfZMom", iGlfZMom);
    into->AddFloat("iGlfSize", iGlfSize);
    into->AddFloat("iGlfMass", iGlfMass);
    BMessage orientation(kMsgQuaternionArchive);
    iQOrientation.Archive(&orientation, true);
    into->AddMessage("iQOrientation", &orientation);
    BMessage change(kMsgQuaternionArchive);
    iQOrientationChange.Archive(&change, true);
    into->AddMessage("iQOrientationChange", &change);
    into->AddBool("mBNetUpdates", mBNetUpdates);
    into->AddInt16("iI16GoId", iI16GoId);
    return B_OK;
}

bool gameObject::collisionCheck(gameObject& other)
{
    float dx = iGlfX - other.iGlfX;
    float dy = iGlfY - other.iGlfY;
    float dz = iGlfZ - other.iGlfZ;
    float reach = iGlfSize + other.iGlfSize;
    // Every pair is tested on every tick: pairs clearly apart are told without a root. The
    // margin leaves every close call to the exact test below.
    if (dx * dx + dy * dy + dz * dz > reach * reach * 1.0001f)
        return false;

    GLvector fromOther(dx, dy, dz);
    float distance = fromOther.magnitude();
    float overlap = distance - reach;
    // Coincident centres give no line of centres: the pair is left alone until its motion
    // parts it. A made-up axis pushed both games' own ships the same way in network play,
    // and every update brought the other's copy back onto each ship.
    if (!(overlap < 0) || distance == 0)
        return false;

    float push = overlap / (-2 * distance);
    GLvector towardOther = fromOther * -1.0f;
    addLoc(fromOther * push);
    other.addLoc(towardOther * push);

    float mineAlong = GlvMomentum().dot(towardOther) / distance;
    float theirsAlong = other.GlvMomentum().dot(fromOther) / distance;
    GLvector mine = towardOther * (mineAlong / distance);
    GLvector theirs = fromOther * (theirsAlong / distance);
    if (other.iGlfMass < iGlfMass)
        mine *= other.iGlfMass / iGlfMass;
    else
        theirs *= iGlfMass / other.iGlfMass;

    collisionAction(other, mine, theirs);
    other.collisionAction(*this, theirs, mine);
    return true;
}

void gameObject::GetNewId()
{
    iI16GoId = WorldSources::acting().iWiIds.next();
}

// Does not look at the walls: an object that a collision pushes beyond one stays there until its
// next move handles it.
gameObject& gameObject::addLoc(const GLvector& offset)
{
    iGlfX += offset.iGlfX;
    iGlfY += offset.iGlfY;
    iGlfZ += offset.iGlfZ;
    return *this;
}

gameObject& gameObject::addMom(const GLvector& change)
{
    iGlfXMom += change.iGlfX;
    iGlfYMom += change.iGlfY;
    iGlfZMom += change.iGlfZ;
    return *this;
}

GLvector gameObject::GlvLocation() const
{
    return GLvector(iGlfX, iGlfY, iGlfZ);
}

GLvector gameObject::GlvMomentum() const
{
    return GLvector(iGlfXMom, iGlfYMom, iGlfZMom);
}

gameObject& gameObject::setLocation(const float& x, const float& y, const float& z)
{
    iGlfX = x;
    iGlfY = y;
    iGlfZ = z;
    return *this;
}

gameObject& gameObject::setMom(const float& x, const float& y, const float& z)
{
    iGlfXMom = x;
    iGlfYMom = y;
    iGlfZMom = z;
    return *this;
}

void gameObject::getLocation(float& x, float& y, float& z)
{
    x = iGlfX;
    y = iGlfY;
    z = iGlfZ;
}

void gameObject::playSound(gameSound sound)
{
    soundThread* player = sSoundThread.load();
    if (player == nullptr || WorldEchoes::silent())
        return;
    BMessage request(kMsgPlaySound);
    request.AddInt16("sound", static_cast<int16>(sound));
    player->PostMessage(&request);
}

void gameObject::setSoundThread(soundThread* player)
{
    sSoundThread.store(player);
}
