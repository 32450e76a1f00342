// Every definition of drawing/ with an empty body, for a program that steps the world and
// never draws it: it links no GL, and a view that asked would see nothing.
#include "world/fragment.h"
#include "world/projectile.h"
#include "world/ringMaster.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

void fragment::draw(zuffView&) const {}
void fragment::setupLighting() const {}

void projectile::draw(zuffView&) const {}
void projectile::setupLighting() const {}

void rock::draw(zuffView&) const {}
void rock::setupLighting() const {}

void shieldThing::draw(zuffView&) const {}
void shieldThing::setupLighting() const {}

void ship::draw(zuffView&) const {}
void ship::setupLighting() const {}
void ship::pointCamera(const quaternion&) {}
void ship::orient() const {}

void ringMaster::projection(const quaternion&, const BRect&, bool) {}
void ringMaster::enableLighting() const {}
void ringMaster::drawObjects(zuffView&) const {}
