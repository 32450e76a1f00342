/*
 * Issues the move before the turn, so that GL rotates each vertex about the object's own centre
 * and then carries it to its location.
 */
#include "world/drawing/ObjectPlacement.h"

#include "world/gameObject.h"

#include <GL/gl.h>

ObjectPlacement::ObjectPlacement(const gameObject& object, Turn turn)
{
    glPushMatrix();
    glTranslatef(object.iGlfX, object.iGlfY, object.iGlfZ);
    if (turn == Oriented) {
        float matrix[16];
        object.iQOrientation.toMatrix(matrix);
        glMultMatrixf(matrix);
    }
}

ObjectPlacement::~ObjectPlacement()
{
    glPopMatrix();
}
