#include "display/SnapshotBlend.h"

#include "math/GLvector.h"
#include "math/quaternion.h"
#include "world/gameObject.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <algorithm>
#include <cmath>

namespace {

// What float rounding may add to a step of exactly the object's speed, in box units.
const float kStepRounding = 1e-4f;

gameObject* objectAt(const BList& list, int32 index)
{
    return static_cast<gameObject*>(list.ItemAt(index));
}

GLvector placeOf(const gameObject& object)
{
    return GLvector(object.iGlfX, object.iGlfY, object.iGlfZ);
}

// Whether the object went further from older to newer than its speed (before or after)
// takes it in that many ticks: it was put somewhere rather than moved.
bool jumped(const gameObject& older, const gameObject& newer, int64 ticks)
{
    const float speed = std::max(older.GlvMomentum().magnitude(), newer.GlvMomentum().magnitude());
    const float reach = speed * static_cast<float>(ticks);
    return (placeOf(newer) - placeOf(older)).magnitude() > reach * 1.001f + kStepRounding;
}

// The shorter way from a to b, a fraction alpha along, normalised.
quaternion between(const quaternion& a, const quaternion& b, float alpha)
{
    const float dot = a.iFQ * b.iFQ + a.iFX * b.iFX + a.iFY * b.iFY + a.iFZ * b.iFZ;
    const float toward = dot < 0 ? -alpha : alpha;
    const float from = 1 - alpha;
    return quaternion(from * a.iFQ + toward * b.iFQ, from * a.iFX + toward * b.iFX,
                      from * a.iFY + toward * b.iFY, from * a.iFZ + toward * b.iFZ)
        .normalized();
}

} // namespace

SnapshotBlend::SnapshotBlend() = default;
SnapshotBlend::~SnapshotBlend() = default;

bool SnapshotBlend::follow(const ringMaster& older, const ringMaster& newer)
{
    const SnapshotStamp& before = older.iSsStamp;
    const SnapshotStamp& after = newer.iSsStamp;
    return before.stamped() && after.stamped() && before.iIGame == after.iIGame &&
           after.iI64Tick > before.iI64Tick;
}

float SnapshotBlend::fraction(const ringMaster& older, const ringMaster& newer, bigtime_t now)
{
    if (!follow(older, newer))
        return 1;
    const bigtime_t start = newer.iSsStamp.iBtTickStart;
    const bigtime_t gap =
        std::clamp(start - older.iSsStamp.iBtTickStart, static_cast<bigtime_t>(1), kTickPeriod);
    if (now <= start)
        return 0;
    if (now - start >= gap)
        return 1;
    return static_cast<float>(now - start) / static_cast<float>(gap);
}

ringMaster& SnapshotBlend::blend(const ringMaster* older, ringMaster& newer, float alpha)
{
    iIBlended = 0;
    if (older == nullptr || alpha >= 1 || !follow(*older, newer))
        return newer;
    alpha = std::max(alpha, 0.0f);
    const int64 ticks = newer.iSsStamp.iI64Tick - older->iSsStamp.iI64Tick;

    if (iRmBlend == nullptr)
        iRmBlend = std::make_unique<ringMaster>(newer);
    else
        *iRmBlend = newer;

    iVOlder.clear();
    for (int32 i = 0; i < older->iBlObjects.CountItems(); i++) {
        const gameObject* object = objectAt(older->iBlObjects, i);
        iVOlder.emplace_back(object->iI16GoId, object);
    }
    std::sort(iVOlder.begin(), iVOlder.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    iVNewerIds.clear();
    for (int32 i = 0; i < newer.iBlObjects.CountItems(); i++)
        iVNewerIds.push_back(objectAt(newer.iBlObjects, i)->iI16GoId);
    std::sort(iVNewerIds.begin(), iVNewerIds.end());

    // The copy lists its objects in newer's order.
    for (int32 i = 0; i < iRmBlend->iBlObjects.CountItems(); i++) {
        gameObject* object = objectAt(iRmBlend->iBlObjects, i);
        const int16 id = object->iI16GoId;
        const auto sameIds = std::equal_range(iVNewerIds.begin(), iVNewerIds.end(), id);
        const auto matches =
            std::equal_range(iVOlder.begin(), iVOlder.end(),
                             std::make_pair(id, static_cast<const gameObject*>(nullptr)),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        // Two objects of one identifier could be either one's earlier self.
        if (sameIds.second - sameIds.first != 1 || matches.second - matches.first != 1)
            continue;
        const gameObject& before = *matches.first->second;
        if (before.type() != object->type() || jumped(before, *object, ticks))
            continue;

        const GLvector place = placeOf(before) + (placeOf(*object) - placeOf(before)) * alpha;
        object->setLocation(place.iGlfX, place.iGlfY, place.iGlfZ);
        object->iQOrientation = between(before.iQOrientation, object->iQOrientation, alpha);
        if (ship* craft = dynamic_cast<ship*>(object))
            craft->updateDirectionVectors();
        iIBlended++;
    }
    return *iRmBlend;
}
