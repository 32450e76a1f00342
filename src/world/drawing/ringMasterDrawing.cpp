// GL set-up of a view's projection and light, and drawing of the arena.
#include "world/ringMaster.h"

void ringMaster::projection(const quaternion&, const BRect&, bool) {}

void ringMaster::enableLighting() const {}

void ringMaster::drawObjects(zuffView&) const {}
