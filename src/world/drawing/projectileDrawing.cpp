// GL drawing of the projectile.
#include "world/projectile.h"

#include "graphics/material.h"
#include "graphics/shapes.h"
#include "world/drawing/ObjectPlacement.h"

#include <GL/gl.h>

namespace {

const GLfloat kProjectileColor[3] = {1.0f, 0.0f, 0.2f};

} // namespace

void projectile::draw(zuffView&) const
{
    setupLighting();
    // Unturned, because the glRotatef below supplies the turn instead: iISpin degrees about the
    // (1, 1, 1) diagonal. The placement lasts until the function returns, so the cube is drawn
    // before the pop.
    const ObjectPlacement placement(*this, ObjectPlacement::Unturned);
    glRotatef(static_cast<float>(iISpin), 1, 1, 1);
    glColor3fv(kProjectileColor);
    zuffSolidCube(iGlfSize);
}

void projectile::setupLighting() const
{
    setMaterial(sGlfSpecular, sGlfShininess, iGlfEmissionColor, iGlfDiffuseColor);
}
