// GL drawing of the fragment.
#include "world/fragment.h"

#include "graphics/material.h"
#include "world/drawing/ObjectPlacement.h"

#include <GL/gl.h>

#include <cmath>

namespace {

bool isUsableNormal(const GLvector& normal)
{
    const float length = normal.magnitude();
    return std::isfinite(length) && length > 0;
}

// Three corners that coincide or lie on a line have no normal of their own. Such a
// triangle covers no pixels, so any finite normal serves; the outward direction of the
// first corner, on the sphere the corners were drawn from, is the natural one.
GLvector drawnNormal(const fragment& piece)
{
    if (isUsableNormal(piece.iGlvNormal)) {
        return piece.iGlvNormal;
    }
    if (isUsableNormal(piece.iGlvVertex1)) {
        return piece.iGlvVertex1.normalized();
    }
    return GLvector(0, 1, 0);
}

} // namespace

void fragment::draw(zuffView&) const
{
    setupLighting();
    const ObjectPlacement placement(*this);
    glColor3fv(iGlfDiffuseColor);
    const GLvector normal = drawnNormal(*this);
    // A piece is a single triangle, seen from either side as it tumbles.
    const bool culling = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    glDisable(GL_CULL_FACE);
    glBegin(GL_TRIANGLES);
    glNormal3f(normal.iGlfX, normal.iGlfY, normal.iGlfZ);
    glVertex3f(iGlvVertex1.iGlfX, iGlvVertex1.iGlfY, iGlvVertex1.iGlfZ);
    glVertex3f(iGlvVertex2.iGlfX, iGlvVertex2.iGlfY, iGlvVertex2.iGlfZ);
    glVertex3f(iGlvVertex3.iGlfX, iGlvVertex3.iGlfY, iGlvVertex3.iGlfZ);
    glEnd();
    if (culling)
        glEnable(GL_CULL_FACE);
}

void fragment::setupLighting() const
{
    setMaterial(sGlfSpecular, sGlfShininess, iGlfEmissionColor, iGlfDiffuseColor);
}
