/*
 * Judges from an archive's fields whether the object it describes may be played, answering false
 * at the first one out of range. gameObjectArchiveIsPlayable tests the shared fields; the ship and
 * projectile checks call it first, which also covers a null archive, and then add their own.
 */
#include "world/archiveLimits.h"

#include "math/quaternion.h"
#include "platform/app/Message.h"
#include "world/ship.h"

#include <cmath>

using namespace archiveLimits;

namespace {

float floatField(const BMessage* archive, const char* name)
{
    // A missing field reads as 0, which passes for a coordinate or a velocity but fails for the
    // size and the mass.
    float value = 0;
    archive->FindFloat(name, &value);
    return value;
}

bool within(float value, float low, float high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

// A missing orientation stays the identity, as in the archive constructor.
bool unitOrientation(const BMessage* archive, const char* name)
{
    quaternion orientation;
    BMessage nested;
    if (archive->FindMessage(name, &nested) == B_OK)
        orientation = quaternion(&nested);
    float components[] = {orientation.iFQ, orientation.iFX, orientation.iFY, orientation.iFZ};
    // Summed in double because a finite float can overflow when squared: 1e30 gives 1e60, far past
    // the float range.
    double squares = 0;
    for (float component : components) {
        if (!std::isfinite(component))
            return false;
        squares += static_cast<double>(component) * component;
    }
    // Lengths from about 0.99 to 1.01 pass; four zero components give length 0 and are refused.
    return std::fabs(std::sqrt(squares) - 1.0) <= kUnitTolerance;
}

} // namespace

bool gameObjectArchiveIsPlayable(const BMessage* archive)
{
    if (archive == nullptr)
        return false;
    for (const char* name : {"iGlfX", "iGlfY", "iGlfZ"}) {
        if (!within(floatField(archive, name), -kFarthestCoordinate, kFarthestCoordinate))
            return false;
    }
    for (const char* name : {"iGlfXMom", "iGlfYMom", "iGlfZMom"}) {
        if (!within(floatField(archive, name), -kFastestSpeed, kFastestSpeed))
            return false;
    }
    if (!within(floatField(archive, "iGlfSize"), kSmallestSize, kLargestSize))
        return false;
    // A mass divides in every collision: it must be positive, and no heavier than the
    // largest sphere of the densest kind.
    float mass = floatField(archive, "iGlfMass");
    // 25 cubed is 15625, so the limit is about 49086.
    const float heaviest = kLargestSize * kLargestSize * kLargestSize * 3.1415f;
    // The range includes its lower bound, so zero needs a test of its own.
    if (!within(mass, 0, heaviest) || mass == 0)
        return false;
    if (!unitOrientation(archive, "iQOrientation") ||
        !unitOrientation(archive, "iQOrientationChange"))
        return false;
    int16 identifier = 0;
    archive->FindInt16("iI16GoId", &identifier);
    return identifier >= 0 && identifier <= kHighestIdentifier;
}

bool shipArchiveIsPlayable(const BMessage* archive)
{
    if (!gameObjectArchiveIsPlayable(archive))
        return false;
    // Any shield display count is harmless: it only counts down, and only while positive.
    return within(floatField(archive, "iGlfShieldsLeft"), 0, ship::kFullShields);
}

bool projectileArchiveIsPlayable(const BMessage* archive)
{
    if (!gameObjectArchiveIsPlayable(archive))
        return false;
    // No recorded contacts reads as 0 and passes; 3 still passes, 4 does not. The colour counter
    // has no range and need only be finite.
    int16 wallContacts = 0;
    archive->FindInt16("iIWallCollisions", &wallContacts);
    return wallContacts >= 0 && wallContacts <= kMostWallContacts &&
           std::isfinite(floatField(archive, "iFColorCounter1")) &&
           within(floatField(archive, "iFEmission"), 0, kColourCycle) &&
           within(floatField(archive, "iFDiffuse"), 0, kColourCycle);
}
