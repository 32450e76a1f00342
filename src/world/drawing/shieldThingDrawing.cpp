// GL drawing of the shield power-up.
#include "world/shieldThing.h"

#include "graphics/material.h"
#include "graphics/shapes.h"

#include <GL/gl.h>

namespace {

const GLfloat kShieldThingColor[3] = {1.0f, 0.71f, 0.2f};

} // namespace

// Drawn at its exact size, without the view's lists: the ball shrinks on every tick.
void shieldThing::draw(zuffView&) const
{
    setupLighting();
    glPushMatrix();
    glTranslatef(iGlfX, iGlfY, iGlfZ);
    float matrix[16];
    iQOrientation.toMatrix(matrix);
    glMultMatrixf(matrix);
    glColor3fv(kShieldThingColor);
    zuffIcosaThing(iGlfSize);
    glPopMatrix();
}

void shieldThing::setupLighting() const
{
    setMaterial(sGlfSpecular, sGlfShininess, sGlfEmission, sGlfDiffuse);
}
