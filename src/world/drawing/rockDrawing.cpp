// GL drawing of the rock.
#include "world/rock.h"

#include "graphics/material.h"
#include "graphics/shapes.h"

#include <GL/gl.h>

namespace {

const GLfloat kRockColor[3] = {1.0f, 0.71f, 0.2f};

} // namespace

void rock::draw(zuffView& view) const
{
    setupLighting();
    glPushMatrix();
    glTranslatef(iGlfX, iGlfY, iGlfZ);
    float matrix[16];
    iQOrientation.toMatrix(matrix);
    glMultMatrixf(matrix);
    glColor3fv(kRockColor);
    zuffIcosaThing(iGlfSize, view);
    glPopMatrix();
}

void rock::setupLighting() const
{
    setMaterial(sGlfSpecular, sGlfShininess, sGlfEmission, sGlfDiffuse);
}
