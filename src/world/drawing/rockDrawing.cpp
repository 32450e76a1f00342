// GL drawing of the rock.
#include "world/rock.h"

#include "graphics/material.h"
#include "graphics/shapes.h"
#include "world/drawing/ObjectPlacement.h"

#include <GL/gl.h>

namespace {

const GLfloat kRockColor[3] = {1.0f, 0.71f, 0.2f};

} // namespace

void rock::draw(zuffView& view) const
{
    setupLighting();
    // The placement needs a name: an unnamed temporary would be destroyed at the semicolon,
    // popping the matrix before the rock is drawn.
    const ObjectPlacement placement(*this);
    glColor3fv(kRockColor);
    zuffIcosaThing(iGlfSize, view);
}

void rock::setupLighting() const
{
    setMaterial(sGlfSpecular, sGlfShininess, sGlfEmission, sGlfDiffuse);
}
