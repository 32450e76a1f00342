#include "Matrices.h"

Matrix4 Matrix4::identity()
{
    Matrix4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

Matrix4 Matrix4::frustum(double left, double right, double bottom, double top, double near,
                         double far)
{
    Matrix4 r{};
    r.m[0] = static_cast<float>(2 * near / (right - left));
    r.m[5] = static_cast<float>(2 * near / (top - bottom));
    r.m[8] = static_cast<float>((right + left) / (right - left));
    r.m[9] = static_cast<float>((top + bottom) / (top - bottom));
    r.m[10] = static_cast<float>(-(far + near) / (far - near));
    // Puts -z into w: a point 5 in front of the eye, at z = -5, gets w = 5.
    r.m[11] = -1;
    r.m[14] = static_cast<float>(-2 * far * near / (far - near));
    return r;
}

Matrix4 Matrix4::current(GLenum which)
{
    Matrix4 r{};
    glGetFloatv(which, r.m);
    return r;
}

// The right operand acts first on a point.
Matrix4 Matrix4::operator*(const Matrix4& o) const
{
    Matrix4 r{};
    for (int column = 0; column < 4; column++) {
        for (int row = 0; row < 4; row++) {
            double sum = 0;
            for (int k = 0; k < 4; k++) {
                sum += static_cast<double>(m[k * 4 + row]) * o.m[column * 4 + k];
            }
            r.m[column * 4 + row] = static_cast<float>(sum);
        }
    }
    return r;
}

// Takes the point's own w as 1 and doesn't divide the result by its w.
Point4 transform(const Matrix4& a, float x, float y, float z)
{
    const float* m = a.m;
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]};
}

quaternion turned(float angle, float x, float y, float z)
{
    quaternion q;
    q.fromAngleAndVector(angle, x, y, z);
    return q.normalized();
}
