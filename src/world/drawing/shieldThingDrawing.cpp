// GL drawing of the shieldThing.
#include "world/shieldThing.h"

void shieldThing::draw(zuffView&) const {}

void shieldThing::setupLighting() const {}
