// GL drawing of the fragment.
#include "world/fragment.h"

void fragment::draw(zuffView&) const {}

void fragment::setupLighting() const {}
