/*
 * Implements vector arithmetic on three public floats, and stores them in and restores them from a
 * BMessage. Archive and the archive constructor must use the same three field names, and
 * Instantiate checks the class name before it constructs anything.
 */
#include "math/GLvector.h"

#include "platform/app/Message.h"

#include <cmath>

// Built during static initialization; the name must stay the one that Instantiate checks.
static ArchivableRegistration sGLvectorRegistration("GLvector", GLvector::Instantiate);

GLvector::GLvector(float x, float y, float z) : iGlfX(x), iGlfY(y), iGlfZ(z) {}

GLvector::GLvector(BMessage* archive) : BArchivable(archive)
{
    archive->FindFloat("iGlfX", &iGlfX);
    archive->FindFloat("iGlfY", &iGlfY);
    archive->FindFloat("iGlfZ", &iGlfZ);
}

BArchivable* GLvector::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "GLvector"))
        return nullptr;
    return new GLvector(archive);
}

status_t GLvector::Archive(BMessage* into, bool) const
{
    BArchivable::Archive(into, true);
    into->AddFloat("iGlfX", iGlfX);
    into->AddFloat("iGlfY", iGlfY);
    into->AddFloat("iGlfZ", iGlfZ);
    return 0;
}

GLvector& GLvector::operator=(const GLvector& other)
{
    iGlfX = other.iGlfX;
    iGlfY = other.iGlfY;
    iGlfZ = other.iGlfZ;
    return *this;
}

GLvector GLvector::operator+(const GLvector& other) const
{
    return GLvector(iGlfX + other.iGlfX, iGlfY + other.iGlfY, iGlfZ + other.iGlfZ);
}

GLvector GLvector::operator-(const GLvector& other) const
{
    return GLvector(iGlfX - other.iGlfX, iGlfY - other.iGlfY, iGlfZ - other.iGlfZ);
}

GLvector GLvector::operator*(const float& scale) const
{
    return GLvector(iGlfX * scale, iGlfY * scale, iGlfZ * scale);
}

GLvector operator*(const float& scale, const GLvector& vector)
{
    return vector * scale;
}

GLvector& GLvector::operator*=(const float& scale)
{
    // The scale is a reference read again for each component, so it must not refer to iGlfX or
    // iGlfY of this vector.
    iGlfX *= scale;
    iGlfY *= scale;
    iGlfZ *= scale;
    return *this;
}

GLvector GLvector::operator*(const GLvector& other) const
{
    // (1, 0, 0) * (0, 1, 0) gives (0, 0, 1); swapping the operands flips the sign.
    return GLvector(iGlfY * other.iGlfZ - iGlfZ * other.iGlfY,
                    iGlfZ * other.iGlfX - iGlfX * other.iGlfZ,
                    iGlfX * other.iGlfY - iGlfY * other.iGlfX);
}

float GLvector::dot(const GLvector& other) const
{
    return iGlfX * other.iGlfX + iGlfY * other.iGlfY + iGlfZ * other.iGlfZ;
}

float GLvector::magnitude() const
{
    return static_cast<float>(std::sqrt(iGlfX * iGlfX + iGlfY * iGlfY + iGlfZ * iGlfZ));
}

GLvector GLvector::normalized() const
{
    float length = magnitude();
    // A zero vector has no direction; answering zero keeps NaN out of every position and
    // velocity derived from it.
    if (length == 0.0f)
        return GLvector(0.0f, 0.0f, 0.0f);
    return GLvector(iGlfX / length, iGlfY / length, iGlfZ / length);
}

GLvector& GLvector::fromEulerAngles(const float& a, const float& b)
{
    // The cosine of b is the length left for the x-z plane, so the squares of the components add
    // up to 1. Angles are in radians: a = 0 and b = 0 give (1, 0, 0). Both are references read
    // again after iGlfX is written, so neither should refer to this vector's own components.
    float e = static_cast<float>(std::cos(static_cast<double>(b)));
    iGlfX = static_cast<float>(std::cos(static_cast<double>(a)) * e);
    iGlfY = static_cast<float>(std::sin(static_cast<double>(b)));
    iGlfZ = static_cast<float>(std::sin(static_cast<double>(a)) * e);
    return *this;
}
