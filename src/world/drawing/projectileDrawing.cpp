// GL drawing of the projectile.
#include "world/projectile.h"

void projectile::draw(zuffView&) const {}

void projectile::setupLighting() const {}
