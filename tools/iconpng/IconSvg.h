#pragma once

// The program's icon as a scalable SVG image, for the desktop's "scalable" icon folder.

#include <string>

// The icon's shapes on a canvas of side x side units. The orb is two circles: one filled
// with a radial gradient of its light, whose outermost circle passes through the far side's
// shadow line and whose focus is its brightest point, the stops being the light sampled on
// the line from that point through the centre; over it one of its rim, a ring of the rim's
// colour whose opacity grows towards the edge as the rim does. The spark is a circle of its
// flat colour.
std::string orbIconSvg(int side);
