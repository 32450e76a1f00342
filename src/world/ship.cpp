#include "world/ship.h"

#include "platform/app/Message.h"
#include "protocol/ApplicationPost.h"
#include "protocol/MessageCodes.h"
#include "world/WorldEchoes.h"
#include "world/WorldSources.h"
#include "world/archiveLimits.h"
#include "world/createFunctions.h"
#include "world/projectile.h"
#include "world/ringMaster.h"

#include <mutex>

quaternion ship::iQLeft;
quaternion ship::iQRight;
quaternion ship::iQUp;
quaternion ship::iQDown;
quaternion ship::iQClockwise;
quaternion ship::iQCounterClockwise;
quaternion ship::iQOneEighty;
std::atomic<int32> ship::iIShipCount{0};
const float ship::sGlfSpecular[4] = {0.5f, 0.5f, 0.5f, 0.5f};
const float ship::sGlfShininess[4] = {0.5f, 0.5f, 0.5f, 0.5f};
const float ship::sGlfEmission[4] = {0.5f, 0.5f, 0.5f, 0.5f};
const float ship::sGlfDiffuse[4] = {1.0f, 0.71f, 0.2f, 1.0f};

namespace {

const float kThrust = 0.02f;
// Both intervals are in microseconds, the unit of system_time().
const bigtime_t kFireInterval = 200000;
const bigtime_t kEngineSoundInterval = 500000;
const float kShotSize = 1.0f;
const float kShotSpeed = 1.2f;
const int32 kShieldDisplayTicks = 10;

BArchivable* instantiateShip(BMessage* archive)
{
    // Archives may come from outside: only a playable object is rebuilt.
    if (!validate_instantiation(archive, "ship") || !shipArchiveIsPlayable(archive))
        return nullptr;
    return new ship(archive);
}

ArchivableRegistration registration("ship", instantiateShip);

void postShields(float shieldsLeft)
{
    if (WorldEchoes::held())
        return;
    BMessage shields(kMsgShields);
    shields.AddFloat("shields", shieldsLeft / ship::kFullShields);
    postToApplication(&shields);
}

// The turn steps never change once computed, while views on other threads read them:
// they are computed once, by the first ship built by size, whatever the ship count says.
void computeTurnSteps()
{
    static std::once_flag computed;
    // A thread that arrives while another is computing waits here until the steps are complete, so
    // no constructor goes on with half of them set.
    std::call_once(computed, [] {
        // Opposite turns share an axis and differ only in the sign of 0.03: y for left and right,
        // x for up and down, z for the two rolls.
        ship::iQLeft.fromAngleAndVector(0.03f, 0, 1, 0);
        ship::iQRight.fromAngleAndVector(-0.03f, 0, 1, 0);
        ship::iQUp.fromAngleAndVector(-0.03f, 1, 0, 0);
        ship::iQDown.fromAngleAndVector(0.03f, 1, 0, 0);
        ship::iQClockwise.fromAngleAndVector(0.03f, 0, 0, 1);
        ship::iQCounterClockwise.fromAngleAndVector(-0.03f, 0, 0, 1);
        quaternion halfTurn;
        halfTurn.fromAngleAndVector(-1, 0, 1, 0);
        ship::iQOneEighty = halfTurn * halfTurn;
    });
}

} // namespace

ship::ship(const float& size, ringMaster** handle) : gameObject(size, handle)
{
    iGlfMass /= 5;
    playSound(gsNewGame);
    updateDirectionVectors();
    iIShieldDisplayCounter = 0;
    iBtLastFire = 0;
    iBtLastEngineSound = 0;
    iIPlayer = 0;
    iGlfShieldsLeft = kFullShields;
    postShields(iGlfShieldsLeft);
    computeTurnSteps();
    mBNetUpdates = true;
    iIShipCount += 1;
}

ship::ship(const ship& other) : gameObject(other)
{
    copyData(other);
}

ship::ship(BMessage* archive)
    : gameObject(archive), iIShieldDisplayCounter(0), iGlfShieldsLeft(0), iBtLastFire(0),
      iBtLastEngineSound(0), iIPlayer(kNoPlayer)
{
    if (archive != nullptr) {
        int16 counter = 0;
        if (archive->FindInt16("iIShieldDisplayCounter", &counter) == B_OK)
            iIShieldDisplayCounter = counter;
        archive->FindFloat("iGlfShieldsLeft", &iGlfShieldsLeft);
    }
    updateDirectionVectors();
}

ship::~ship()
{
    iIShipCount -= 1;
}

// Letters work in either case, and unknown bytes do nothing. Turn commands multiply into the
// pending change, so several between two moves add up: three '4' make three left steps in one
// move.
void ship::command(unsigned char command)
{
    switch (command) {
    case ' ':
        thrust(iGlvTarget, kThrust);
        break;
    case '~':
        thrust(iGlvTarget, -kThrust);
        break;
    case 'W':
    case 'w':
        thrust(iGlvUp, kThrust);
        break;
    case 'S':
    case 's':
        thrust(iGlvUp, -kThrust);
        break;
    case 'A':
    case 'a':
        thrust(iGlvLeft, kThrust);
        break;
    case 'D':
    case 'd':
        thrust(iGlvLeft, -kThrust);
        break;
    case '4':
        iQOrientationChange = iQOrientationChange * iQLeft;
        break;
    case '5':
        iQOrientationChange = iQOrientationChange * iQUp;
        break;
    case '6':
        iQOrientationChange = iQOrientationChange * iQRight;
        break;
    case '7':
        iQOrientationChange = iQOrientationChange * iQCounterClockwise;
        break;
    case '8':
        iQOrientationChange = iQOrientationChange * iQDown;
        break;
    case '9':
        iQOrientationChange = iQOrientationChange * iQClockwise;
        break;
    case 'F':
    case 'f':
        fire();
        break;
    default:
        break;
    }
}

BArchivable* ship::Instantiate(BMessage* archive)
{
    return instantiateShip(archive);
}

ObjectKind ship::type() const
{
    return ObjectKind::kShip;
}

uint32 ship::gameObjectCode() const
{
    return sGameObjectCode();
}

uint32 ship::sGameObjectCode()
{
    return 'ship';
}

gameObject* ship::duplicate() const
{
    return new ship(*this);
}

gameObject* ship::duplicateInto(ObjectBlock& block) const
{
    return duplicateAs<ship>(block);
}

void ship::collisionAction(gameObject& other, const GLvector& mine, const GLvector& theirs)
{
    // The panel shows the player's ship: an opponent's, rebuilt here from the network, is hit
    // too. Asked first, since a burst stops the arena taking input from this ship.
    bool reports = takesInput();
    if (other.type() == ObjectKind::kShieldPowerUp) {
        iGlfShieldsLeft += other.iGlfSize;
        if (iGlfShieldsLeft > kFullShields)
            iGlfShieldsLeft = kFullShields;
        playSound(gsShieldPowerUp);
    } else {
        gameObject::collisionAction(other, mine, theirs);
        playSound(gsShipImpact);
        iIShieldDisplayCounter = kShieldDisplayTicks;
        float damage = (theirs * other.iGlfMass - mine * iGlfMass).magnitude();
        iGlfShieldsLeft -= damage;
        if (iGlfShieldsLeft <= 0) {
            iGlfShieldsLeft = 0;
            playSound(gsShipExplosion);
            ringMaster* arena = iRingMasterHandle != nullptr ? *iRingMasterHandle : nullptr;
            if (arena != nullptr) {
                float pieceSize = static_cast<float>(iGlfSize / 2.3);
                arena->sphereScatter(*this, 10 * iGlfSize, *this, 0.7f, iGlfSize, 0.5f * iGlfSize,
                                     pieceSize, 0.5f * pieceSize, createShipFragment);
                arena->deleteObject(this);
            }
        }
    }
    if (reports)
        postShields(iGlfShieldsLeft);
}

void ship::move()
{
    gameObject::move();
    // The base move has to come first, or the turns gathered since the last move would be lost.
    // Clearing them makes a turn last one move, unlike a rock's spin, which is left in place.
    iQOrientationChange = quaternion();
    // Done after the turn, so that the next thrust or shot follows the new heading.
    updateDirectionVectors();
    if (iIShieldDisplayCounter > 0)
        iIShieldDisplayCounter -= 1;
}

bool ship::NetUpdates() const
{
    return true;
}

status_t ship::Archive(BMessage* into, bool) const
{
    gameObject::Archive(into, true);
    into->AddInt16("iIShieldDisplayCounter", static_cast<int16>(iIShieldDisplayCounter));
    into->AddFloat("iGlfShieldsLeft", iGlfShieldsLeft);
    return B_OK;
}

ship& ship::operator=(const ship& other)
{
    gameObject::operator=(other);
    copyData(other);
    return *this;
}

void ship::copyData(const ship& other)
{
    iGlvTarget = other.iGlvTarget;
    iGlvUp = other.iGlvUp;
    iGlvLeft = other.iGlvLeft;
    iIShieldDisplayCounter = other.iIShieldDisplayCounter;
    iGlfShieldsLeft = other.iGlfShieldsLeft;
    iBtLastFire = other.iBtLastFire;
    iBtLastEngineSound = other.iBtLastEngineSound;
    iIPlayer = other.iIPlayer;
}

void ship::updateDirectionVectors()
{
    float m[16];
    iQOrientation.complement().toMatrix(m);
    // Each vector takes every fourth element of the matrix. An identity matrix gives nose (0, 0,
    // 1), up (0, 1, 0) and left (1, 0, 0).
    iGlvTarget = GLvector(m[2], m[6], m[10]);
    iGlvUp = GLvector(m[1], m[5], m[9]);
    iGlvLeft = GLvector(m[0], m[4], m[8]);
}

void ship::reportShields() const
{
    postShields(iGlfShieldsLeft);
}

bool ship::takesInput() const
{
    ringMaster* arena = iRingMasterHandle != nullptr ? *iRingMasterHandle : nullptr;
    return arena != nullptr && arena->iGoInput == this;
}

void ship::getTargetVector(float& x, float& y, float& z)
{
    x = iGlvTarget.iGlfX;
    y = iGlvTarget.iGlfY;
    z = iGlvTarget.iGlfZ;
}

void ship::engineSound()
{
    bigtime_t now = worldTime();
    if (now - iBtLastEngineSound > kEngineSoundInterval) {
        iBtLastEngineSound = now;
        playSound(gsShipEngine);
    }
}

void ship::thrust(const GLvector& direction, float amount)
{
    // The change stays in the velocity until something else alters it: with the nose at (0, 0, 1),
    // ten forward commands add 0.2 to iGlfZMom.
    iGlfXMom += amount * direction.iGlfX;
    iGlfYMom += amount * direction.iGlfY;
    iGlfZMom += amount * direction.iGlfZ;
    engineSound();
}

void ship::fire()
{
    bigtime_t now = worldTime();
    if (now - iBtLastFire <= kFireInterval)
        return;
    ringMaster* arena = iRingMasterHandle != nullptr ? *iRingMasterHandle : nullptr;
    if (arena == nullptr)
        return;
    iBtLastFire = now;

    projectile* shot = new projectile(kShotSize, iRingMasterHandle);
    shot->iIShooter = iIPlayer;
    GLvector velocity = GlvMomentum() + iGlvTarget * kShotSpeed;
    shot->setMom(velocity.iGlfX, velocity.iGlfY, velocity.iGlfZ);

    // A ship flying fast along its nose would overrun a shot started at the usual 4.0.
    float alongNose = GlvMomentum().dot(iGlvTarget);
    float clearance = 4 - (alongNose + iGlfSize + 1);
    float startDistance = clearance > 0 ? 4.0f : 4.1f - clearance;
    GLvector location = GlvLocation() + iGlvTarget * startDistance;
    shot->setLocation(location.iGlfX, location.iGlfY, location.iGlfZ);

    arena->addObject(shot, false);
    playSound(gsFireProjectile);
}
