// GL drawing of the ship and the camera it carries.
#include "world/ship.h"

#include "graphics/ShipColours.h"
#include "graphics/material.h"
#include "graphics/shapes.h"

#include <GL/gl.h>

namespace {

const GLfloat kShieldColor[3] = {0, 0, 1};
const GLfloat kMarkerColor[3] = {1, 0, 0};
const GLfloat kHullColor[3] = {0.75f, 1.0f, 0.5f};

// How far ahead of the centre the aiming marker floats, along the nose.
const float kMarkerDistance = 4;

// The hull in model space, nose toward +z, before it is scaled by 2.
const GLfloat kHullVertices[6][3] = {{-0.5f, 0, 1},      {0.5f, 0, 1},         {-0.75f, -0.5f, -1},
                                     {0.75f, -0.5f, -1}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}};
const GLubyte kHullTop[4] = {0, 1, 5, 4};
const GLubyte kHullBack[4] = {3, 2, 4, 5};
const GLubyte kHullBottom[4] = {1, 0, 2, 3};
const GLubyte kHullLeftSide[3] = {0, 4, 2};
const GLubyte kHullRightSide[3] = {1, 3, 5};

} // namespace

void ship::draw(zuffView&) const
{
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(iGlfX, iGlfY, iGlfZ);

    if (iIShieldDisplayCounter > 0) {
        glColor3fv(kShieldColor);
        zuffWireSphere(iGlfSize, 8, 8);
    }

    glPushMatrix();
    glTranslatef(kMarkerDistance * iGlvTarget.iGlfX, kMarkerDistance * iGlvTarget.iGlfY,
                 kMarkerDistance * iGlvTarget.iGlfZ);
    glColor3fv(kMarkerColor);
    zuffWireCube(1.0);
    glPopMatrix();

    orient();
    glScalef(2, 2, 2);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, kHullVertices);
    // In a game played together the display may want each player's ship in a colour of its
    // own.
    const GLfloat* hull = ShipColours::hullOf(iIPlayer);
    glColor3fv(hull != nullptr ? hull : kHullColor);
    glDrawElements(GL_LINE_LOOP, 4, GL_UNSIGNED_BYTE, kHullTop);
    glDrawElements(GL_LINE_LOOP, 4, GL_UNSIGNED_BYTE, kHullBack);
    glDrawElements(GL_LINE_LOOP, 4, GL_UNSIGNED_BYTE, kHullBottom);
    glDrawElements(GL_LINE_LOOP, 3, GL_UNSIGNED_BYTE, kHullLeftSide);
    glDrawElements(GL_LINE_LOOP, 3, GL_UNSIGNED_BYTE, kHullRightSide);
    glDisableClientState(GL_VERTEX_ARRAY);

    glPopMatrix();
    glEnable(GL_LIGHTING);
}

void ship::setupLighting() const
{
    setMaterial(sGlfSpecular, sGlfShininess, sGlfEmission, sGlfDiffuse);
}

// Called with the camera's matrix selected: turns the world into the ship's frame, turned
// further by the view's own orientation, and moves the ship's centre to the eye.
void ship::pointCamera(const quaternion& view)
{
    float matrix[16];
    (iQOneEighty * (iQOrientation * view).complement()).toMatrix(matrix);
    glMultMatrixf(matrix);
    glTranslatef(-iGlfX, -iGlfY, -iGlfZ);
}

void ship::orient() const
{
    float matrix[16];
    iQOrientation.toMatrix(matrix);
    glMultMatrixf(matrix);
}
