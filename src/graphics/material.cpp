/*
 * Passes four caller-owned arrays straight to glMaterialfv for front and back faces; the ambient
 * colour keeps its previous value.
 */
#include "graphics/material.h"

#include <GL/gl.h>

void setMaterial(const float* specular, const float* shininess, const float* emission,
                 const float* diffuse)
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
}
