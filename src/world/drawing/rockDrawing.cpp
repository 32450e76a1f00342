// GL drawing of the rock.
#include "world/rock.h"

void rock::draw(zuffView&) const {}

void rock::setupLighting() const {}
