#include "world/rock.h"

#include "platform/app/Message.h"
#include "world/WorldSources.h"
#include "world/archiveLimits.h"
#include "world/createFunctions.h"
#include "world/projectile.h"
#include "world/ringMaster.h"

const float rock::sGlfSpecular[4] = {0.5f, 0.5f, 0.5f, 0.5f};
const float rock::sGlfShininess[4] = {0.5f, 0.5f, 0.5f, 0.5f};
const float rock::sGlfEmission[4] = {0.5f, 0.0f, 0.0f, 1.0f};
const float rock::sGlfDiffuse[4] = {1.0f, 0.71f, 0.2f, 1.0f};

namespace {

const float kSmallestPieceThatIsARock = 1.5f;
const float kRockPieceSpeed = 1.2f;
const float kFragmentSpeed = 2.0f;

BArchivable* instantiateRock(BMessage* archive)
{
    // Archives may come from outside: only a playable object is rebuilt.
    if (!validate_instantiation(archive, "rock") || !gameObjectArchiveIsPlayable(archive))
        return nullptr;
    return new rock(archive);
}

ArchivableRegistration registration("rock", instantiateRock);

float randomAngle()
{
    return 6.28f * static_cast<float>(worldRandom() % 1000) / 1000.0f;
}

} // namespace

rock::rock(const float& size, ringMaster** handle) : gameObject(size, handle), iIBrokenBy(kNoPlayer)
{
    randomSpin();
}

rock::rock(const rock& other) : gameObject(other), iIBrokenBy(other.iIBrokenBy) {}

rock::rock(BMessage* archive) : gameObject(archive), iIBrokenBy(kNoPlayer) {}

rock::~rock() = default;

BArchivable* rock::Instantiate(BMessage* archive)
{
    return instantiateRock(archive);
}

ObjectKind rock::type() const
{
    return ObjectKind::kRock;
}

uint32 rock::gameObjectCode() const
{
    return sGameObjectCode();
}

uint32 rock::sGameObjectCode()
{
    return 'rock';
}

gameObject* rock::duplicate() const
{
    return new rock(*this);
}

gameObject* rock::duplicateInto(ObjectBlock& block) const
{
    return duplicateAs<rock>(block);
}

float rock::points()
{
    return iGlfSize;
}

int32 rock::scoresFor() const
{
    return iIBrokenBy;
}

void rock::collisionAction(gameObject& other, const GLvector& mine, const GLvector& theirs)
{
    gameObject::collisionAction(other, mine, theirs);
    if (other.type() != ObjectKind::kProjectile)
        return;

    if (iIBrokenBy == kNoPlayer) {
        auto* shot = dynamic_cast<const projectile*>(&other);
        iIBrokenBy = shot != nullptr ? shot->iIShooter : kNoPlayer;
    }
    playSound(gsRockExplosion);
    ringMaster* arena = iRingMasterHandle != nullptr ? *iRingMasterHandle : nullptr;
    if (arena == nullptr)
        return;
    float pieceSize = static_cast<float>(iGlfSize / 2.3);
    float total = 2 * iGlfSize;
    float distanceSpread = 0.5f * iGlfSize;
    float sizeSpread = 0.5f * pieceSize;
    if (pieceSize > kSmallestPieceThatIsARock)
        arena->sphereScatter(*this, total, other, kRockPieceSpeed, iGlfSize, distanceSpread,
                             pieceSize, sizeSpread, createRock);
    arena->sphereScatter(*this, total, other, kFragmentSpeed, iGlfSize, distanceSpread, pieceSize,
                         sizeSpread, createRockFragment);
    arena->deleteObject(this);
}

void rock::randomSpin()
{
    float b = randomAngle();
    float a = randomAngle();
    GLvector axis;
    axis.fromEulerAngles(a, b);
    iQOrientationChange.fromAngleAndVector(0.02f, axis.iGlfX, axis.iGlfY, axis.iGlfZ);
}
