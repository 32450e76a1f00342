#pragma once

#include "platform/app/Archivable.h"

class BMessage;

// A three-component vector of 32-bit floats: positions, velocities, offsets, directions.
// A value type: copied freely, passed by const reference, returned by value. Nothing in
// its arithmetic allocates.
class GLvector : public BArchivable
{
public:
    // The components start at zero, so a vector read from an archive that lacks a field
    // never holds an indeterminate value.
    GLvector() = default;
    GLvector(float x, float y, float z);
    // Reads "iGlfX", "iGlfY", "iGlfZ"; a missing field leaves its component as it was.
    explicit GLvector(BMessage* archive);
    GLvector(const GLvector& other) = default;
    ~GLvector() override = default;

    // A new GLvector, or null unless the archive's "class" is "GLvector".
    static BArchivable* Instantiate(BMessage* archive);
    // The base's "class" first, then the three floats. Always answers 0.
    status_t Archive(BMessage* into, bool deep = true) const override;

    GLvector& operator=(const GLvector& other);
    GLvector operator+(const GLvector& other) const;
    GLvector operator-(const GLvector& other) const;
    GLvector operator*(const float& scale) const;
    GLvector& operator*=(const float& scale);
    // The vector (cross) product this × other.
    GLvector operator*(const GLvector& other) const;
    float dot(const GLvector& other) const;
    float magnitude() const;
    // This vector divided by its length; the zero vector gives the zero vector.
    GLvector normalized() const;
    // Overwrites this vector with the unit direction that angle a turns in the x-z plane
    // (from +x toward +z) and angle b lifts toward +y. Returns *this, so calls chain.
    GLvector& fromEulerAngles(const float& a, const float& b);

    float iGlfX = 0.0f;
    float iGlfY = 0.0f;
    float iGlfZ = 0.0f;
};

GLvector operator*(const float& scale, const GLvector& vector);
