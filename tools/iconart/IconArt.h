#pragma once

// The program's icon, drawn at any size: a glowing blue orb lit from the upper left, with a
// small spark beside it. The resources carry it in the icon palette (resources/IconPalette.h);
// the desktop's larger icons take it in full colour, with smooth edges, or as SVG shapes.

#include "platform/support/SupportDefs.h"

#include <vector>

// The shapes, in units of the icon's side, from its top left corner.
const float kOrbCentre = 0.45f; // on both axes
const float kOrbRadius = 0.40f;
const float kSparkX = 0.86f;
const float kSparkY = 0.84f;
const float kSparkRadius = 0.09f;
const uint8 kSparkRed = 255, kSparkGreen = 210, kSparkBlue = 60;
// Where the light comes from, towards the upper left and the viewer.
const float kLightX = -0.48f, kLightY = -0.56f, kLightZ = 0.67f;

struct iconShade
{
    uint8 red;
    uint8 green;
    uint8 blue;
};

// A colour from 0 to 1 a channel, that may pass 1 before it is clamped.
struct iconLight
{
    float red;
    float green;
    float blue;
};

// The orb's colour but its rim where it faces the light by diffuse, the cosine of the angle
// between its normal and the light: a dark blue, lit blue, and white at the highlight.
iconLight orbLit(float diffuse);
// What the rim adds to that at its edge, (1 - nz)^3 of it where nz is the normal's part
// towards the viewer.
const iconLight kOrbRim = {0.2f, 0.5f, 0.4f};

// The orb's colour where the unit sphere's normal is (nx, ny, nz), nz towards the viewer:
// its light and its rim, clamped.
iconShade orbShade(float nx, float ny, float nz);

// One palette index per pixel, rows from the top: each pixel takes the colour at its centre.
std::vector<uint8> drawOrbIcon(int size);

// Four bytes (red, green, blue, alpha) per pixel, rows from the top: each pixel is the mean
// of samples x samples points in it, so edges are smooth and colours are not quantised.
std::vector<uint8> drawOrbIconRgba(int size, int samples = 4);
