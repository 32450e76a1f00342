// GL drawing of the projectile.
#include "world/projectile.h"

#include "graphics/material.h"
#include "graphics/shapes.h"

#include <GL/gl.h>

namespace {

const GLfloat kProjectileColor[3] = {1.0f, 0.0f, 0.2f};

} // namespace

void projectile::draw(zuffView&) const
{
    setupLighting();
    glPushMatrix();
    glTranslatef(iGlfX, iGlfY, iGlfZ);
    glRotatef(static_cast<float>(iISpin), 1, 1, 1);
    glColor3fv(kProjectileColor);
    zuffSolidCube(iGlfSize);
    glPopMatrix();
}

void projectile::setupLighting() const
{
    setMaterial(sGlfSpecular, sGlfShininess, iGlfEmissionColor, iGlfDiffuseColor);
}
