// GL drawing of the ship and the camera it carries.
#include "world/ship.h"

void ship::draw(zuffView&) const {}

void ship::setupLighting() const {}

void ship::pointCamera(const quaternion&) {}

void ship::orient() const {}
