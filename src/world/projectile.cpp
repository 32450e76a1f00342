#include "world/projectile.h"

#include "platform/app/Message.h"
#include "world/archiveLimits.h"
#include "world/ringMaster.h"

const float projectile::sGlfSpecular[4] = {0.5f, 0.5f, 0.5f, 0.5f};
const float projectile::sGlfShininess[4] = {0.5f, 0.5f, 0.5f, 0.5f};

namespace {

const float kMass = 0.35f;
const int32 kWallContacts = 3;
const int32 kSpinStep = 10;
const float kPhaseStep = 0.06f;
const float kFullCycle = 3;

BArchivable* instantiateProjectile(BMessage* archive)
{
    // Archives may come from outside: only a playable object is rebuilt.
    if (!validate_instantiation(archive, "projectile") || !projectileArchiveIsPlayable(archive))
        return nullptr;
    return new projectile(archive);
}

ArchivableRegistration registration("projectile", instantiateProjectile);

// Red, green and blue for a phase of the cycle blue -> red -> green -> blue; a phase
// outside 0..3 leaves the colour as it was.
void colorForPhase(float* color, float phase)
{
    // Each third of the cycle fades one colour into the next: phase 0.5 gives red 0.5 and blue
    // 0.5, phase 1.25 gives red 0.75 and green 0.25. The fourth element is not touched, so the
    // constructors set it.
    if (phase >= 0 && phase < 1) {
        color[0] = phase;
        color[1] = 0;
        color[2] = 1 - phase;
    } else if (phase >= 1 && phase < 2) {
        color[0] = 2 - phase;
        color[1] = phase - 1;
        color[2] = 0;
    } else if (phase >= 2 && phase < 3) {
        color[0] = 0;
        color[1] = 3 - phase;
        color[2] = phase - 2;
    }
}

} // namespace

projectile::projectile(const float& size, ringMaster** handle)
    : gameObject(size, handle), iGlfEmissionColor{0, 0, 0, 0}, iGlfDiffuseColor{0, 0, 0, 0},
      iIShooter(kNoPlayer)
{
    iFEmission = 0;
    iFDiffuse = 2.0f;
    iISpin = 0;
    iIWallCollisions = kWallContacts;
    iFColorCounter1 = 0;
    setColor(iGlfEmissionColor, iFEmission);
    setColor(iGlfDiffuseColor, iFDiffuse);
    iGlfEmissionColor[3] = 0;
    iGlfDiffuseColor[3] = 1.0f;
    iGlfMass = kMass;
}

projectile::projectile(const projectile& other) : gameObject(other)
{
    copyData(other);
}

projectile::projectile(BMessage* archive)
    : gameObject(archive), iISpin(0), iIWallCollisions(0),
      iFColorCounter1(0), iGlfEmissionColor{0, 0, 0, 0}, iGlfDiffuseColor{0, 0, 0, 0},
      iFEmission(0), iFDiffuse(0), iIShooter(kNoPlayer)
{
    if (archive != nullptr) {
        archive->FindInt32("iISpin", &iISpin);
        int16 wallCollisions = 0;
        if (archive->FindInt16("iIWallCollisions", &wallCollisions) == B_OK)
            iIWallCollisions = wallCollisions;
        archive->FindFloat("iFColorCounter1", &iFColorCounter1);
        archive->FindFloat("iFEmission", &iFEmission);
        archive->FindFloat("iFDiffuse", &iFDiffuse);
    }
    colorForPhase(iGlfEmissionColor, iFEmission);
    colorForPhase(iGlfDiffuseColor, iFDiffuse);
    iGlfEmissionColor[3] = 0;
    iGlfDiffuseColor[3] = 1.0f;
}

projectile::~projectile() = default;

BArchivable* projectile::Instantiate(BMessage* archive)
{
    return instantiateProjectile(archive);
}

ObjectKind projectile::type() const
{
    return ObjectKind::kProjectile;
}

uint32 projectile::gameObjectCode() const
{
    return sGameObjectCode();
}

uint32 projectile::sGameObjectCode()
{
    return 'proj';
}

gameObject* projectile::duplicate() const
{
    return new projectile(*this);
}

// The copy is not kept for destruction, because copiesNeedNoDestructor is true for this class. A
// member that owns something would make that specialization wrong.
gameObject* projectile::duplicateInto(ObjectBlock& block) const
{
    return duplicateAs<projectile>(block);
}

bool projectile::NetCreates() const
{
    return true;
}

void projectile::collisionAction(gameObject& other, const GLvector& mine, const GLvector& theirs)
{
    if (other.type() == ObjectKind::kShieldPowerUp) {
        gameObject::collisionAction(other, mine, theirs);
        return;
    }
    if (iRingMasterHandle != nullptr && *iRingMasterHandle != nullptr)
        (*iRingMasterHandle)->deleteObject(this);
}

void projectile::wallCollisionAction()
{
    iIWallCollisions -= 1;
    // From 3, the third contact reaches 0. A corner hit can take the count below 0 within one
    // move; asking again is harmless, since deleteObject lists an object once.
    if (iIWallCollisions <= 0 && iRingMasterHandle != nullptr && *iRingMasterHandle != nullptr)
        (*iRingMasterHandle)->deleteObject(this);
}

void projectile::move()
{
    gameObject::move();
    // In 64 bits: an archive from outside may carry any spin.
    iISpin = static_cast<int32>((static_cast<int64>(iISpin) + kSpinStep) % 360);
    setColor(iGlfEmissionColor, iFEmission);
    setColor(iGlfDiffuseColor, iFDiffuse);
}

status_t projectile::Archive(BMessage* into, bool) const
{
    gameObject::Archive(into, true);
    into->AddInt32("iISpin", iISpin);
    into->AddInt16("iIWallCollisions", static_cast<int16>(iIWallCollisions));
    into->AddFloat("iFColorCounter1", iFColorCounter1);
    into->AddFloat("iFEmission", iFEmission);
    into->AddFloat("iFDiffuse", iFDiffuse);
    return B_OK;
}

// An overload, not an override: assigning through a gameObject reference runs the base version,
// which copies the base fields alone.
projectile& projectile::operator=(const projectile& other)
{
    gameObject::operator=(other);
    copyData(other);
    return *this;
}

void projectile::copyData(const projectile& other)
{
    iISpin = other.iISpin;
    iIWallCollisions = other.iIWallCollisions;
    iFColorCounter1 = other.iFColorCounter1;
    for (int i = 0; i < 4; i++) {
        iGlfEmissionColor[i] = other.iGlfEmissionColor[i];
        iGlfDiffuseColor[i] = other.iGlfDiffuseColor[i];
    }
    iFEmission = other.iFEmission;
    iFDiffuse = other.iFDiffuse;
    iIShooter = other.iIShooter;
}

void projectile::setColor(float* color, float& phase)
{
    colorForPhase(color, phase);
    // The colour is written before the phase moves on. Phase 2.98 becomes 3.04 and wraps to 0.04,
    // so a cycle takes about 50 calls.
    phase = phase + kPhaseStep;
    if (phase > kFullCycle)
        phase -= kFullCycle;
}
