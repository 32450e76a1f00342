#include "world/shieldThing.h"

#include "platform/app/Message.h"
#include "world/archiveLimits.h"
#include "world/ringMaster.h"

#include <cmath>

const float shieldThing::sGlfSpecular[4] = {0.5f, 0.5f, 0.5f, 0.5f};
const float shieldThing::sGlfShininess[4] = {0.5f, 0.5f, 0.5f, 0.5f};
const float shieldThing::sGlfEmission[4] = {0.0f, 0.0f, 0.8f, 1.0f};
const float shieldThing::sGlfDiffuse[4] = {0.2f, 0.2f, 1.0f, 1.0f};

namespace {

const double kShrinkPerTick = 0.001;
const float kSmallestSize = 0.5f;

BArchivable* instantiateShieldThing(BMessage* archive)
{
    // Archives may come from outside: only a playable object is rebuilt.
    if (!validate_instantiation(archive, "shieldThing") || !gameObjectArchiveIsPlayable(archive))
        return nullptr;
    return new shieldThing(archive);
}

ArchivableRegistration registration("shieldThing", instantiateShieldThing);

} // namespace

shieldThing::shieldThing(const float& size, ringMaster** handle) : rock(size, handle)
{
    randomSpin();
}

shieldThing::shieldThing(const shieldThing& other) : rock(other) {}

shieldThing::shieldThing(BMessage* archive) : rock(archive) {}

shieldThing::~shieldThing() = default;

BArchivable* shieldThing::Instantiate(BMessage* archive)
{
    return instantiateShieldThing(archive);
}

ObjectKind shieldThing::type() const
{
    return ObjectKind::kShieldPowerUp;
}

uint32 shieldThing::gameObjectCode() const
{
    return sGameObjectCode();
}

uint32 shieldThing::sGameObjectCode()
{
    return 'sthg';
}

gameObject* shieldThing::duplicate() const
{
    return new shieldThing(*this);
}

gameObject* shieldThing::duplicateInto(ObjectBlock& block) const
{
    return duplicateAs<shieldThing>(block);
}

float shieldThing::points()
{
    return 0;
}

void shieldThing::collisionAction(gameObject& other, const GLvector& mine, const GLvector& theirs)
{
    if (other.type() == ObjectKind::kShip && iRingMasterHandle != nullptr &&
        *iRingMasterHandle != nullptr)
        (*iRingMasterHandle)->deleteObject(this);
    gameObject::collisionAction(other, mine, theirs);
}

void shieldThing::move()
{
    // A ball of size 2 lasts about 1500 moves before it falls below 0.5.
    iGlfSize = static_cast<float>(iGlfSize - kShrinkPerTick);
    if (iGlfSize < kSmallestSize) {
        if (iRingMasterHandle != nullptr && *iRingMasterHandle != nullptr)
            (*iRingMasterHandle)->deleteObject(this);
        return;
    }
    // Mass goes with the cube of the size, so each shrink needs a new one: size 2 gives 25.13,
    // size 1 gives 3.14.
    iGlfMass = powf(iGlfSize, 3) * 3.1415f;
    gameObject::move();
}
