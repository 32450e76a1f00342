#include "world/createFunctions.h"

#include "world/WorldSources.h"
#include "world/fragment.h"
#include "world/rock.h"
#include "world/shieldThing.h"

namespace {

gameObject* placed(gameObject* object, const GLvector& location, const GLvector& velocity)
{
    object->setLocation(location.iGlfX, location.iGlfY, location.iGlfZ);
    object->setMom(velocity.iGlfX, velocity.iGlfY, velocity.iGlfZ);
    return object;
}

} // namespace

gameObject* createRock(const GLvector& location, const GLvector& velocity, const float& size,
                       ringMaster** handle)
{
    gameObject* object;
    if (worldRandom() % 20 == 1)
        object = new shieldThing(size, handle);
    else
        object = new rock(size, handle);
    return placed(object, location, velocity);
}

gameObject* createRockFragment(const GLvector& location, const GLvector& velocity,
                               const float& size, ringMaster** handle)
{
    return placed(new fragment(size, 1.0f, 0.71f, 0.2f, 40, handle), location, velocity);
}

gameObject* createShipFragment(const GLvector& location, const GLvector& velocity,
                               const float& size, ringMaster** handle)
{
    int lifetime = 100 + worldRandom() % 250;
    return placed(new fragment(size, 0.75f, 1.0f, 0.5f, lifetime, handle), location, velocity);
}
