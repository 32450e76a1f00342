// GL drawing of the shield power-up.
#include "world/shieldThing.h"

#include "graphics/material.h"
#include "graphics/shapes.h"
#include "world/drawing/ObjectPlacement.h"

#include <GL/gl.h>

namespace {

const GLfloat kShieldThingColor[3] = {1.0f, 0.71f, 0.2f};

} // namespace

// Drawn at its exact size, without the view's lists: the ball shrinks on every tick.
void shieldThing::draw(zuffView&) const
{
    setupLighting();
    const ObjectPlacement placement(*this);
    glColor3fv(kShieldThingColor);
    zuffIcosaThing(iGlfSize);
}

void shieldThing::setupLighting() const
{
    setMaterial(sGlfSpecular, sGlfShininess, sGlfEmission, sGlfDiffuse);
}
