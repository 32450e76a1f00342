#pragma once

// Column-major 4x4 matrices as GL keeps them, for checking what drawing code leaves in the
// matrix stacks, and the turns that objects are given.

#include "math/quaternion.h"

#include <GL/gl.h>

struct Matrix4
{
    float m[16];

    static Matrix4 identity();
    // What glFrustum multiplies by.
    static Matrix4 frustum(double left, double right, double bottom, double top, double near,
                           double far);
    // The matrix on top of the given stack (GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX).
    static Matrix4 current(GLenum which);

    Matrix4 operator*(const Matrix4& other) const;
};

struct Point4
{
    float x, y, z, w;
};

Point4 transform(const Matrix4& matrix, float x, float y, float z);

// The unit quaternion of a turn by angle (radians) about the axis (x, y, z).
quaternion turned(float angle, float x, float y, float z);
