/*
 * Loads light 0's direction, which GL turns by the model-view matrix current at the call, then
 * enables lighting.
 */
#include "graphics/arenaLight.h"

#include <GL/gl.h>

namespace {

const GLfloat kLightPosition[4] = {0, 10, 0, 0}; // directional, from +y
const GLfloat kLightSpecular[4] = {0.1f, 0.1f, 0.1f, 0.1f};

} // namespace

void enableArenaLight()
{
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
    glLightfv(GL_LIGHT0, GL_SPECULAR, kLightSpecular);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}
