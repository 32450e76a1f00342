#pragma once

#include "platform/app/Archivable.h"

class BMessage;

// An orientation, or a change of orientation, as four 32-bit floats, scalar part first.
// Applying a change d to an orientation o is written o * d. A value type whose arithmetic
// never allocates.
class quaternion : public BArchivable
{
public:
    // The identity (1, 0, 0, 0).
    quaternion() = default;
    quaternion(float w, float x, float y, float z);
    // Reads "iFQ", "iFX", "iFY", "iFZ"; a missing field leaves its component as it was.
    explicit quaternion(BMessage* archive);
    quaternion(const quaternion& other) = default;
    ~quaternion() override = default;

    // A new quaternion, or null unless the archive's "class" is "quaternion".
    static BArchivable* Instantiate(BMessage* archive);
    // The base's "class" first, then the four floats. Always answers 0.
    status_t Archive(BMessage* into, bool deep = true) const override;

    quaternion& operator=(const quaternion& other);
    // The Hamilton product this · other.
    quaternion operator*(const quaternion& other) const;
    quaternion operator*(const float& scale) const;
    // The conjugate (w, -x, -y, -z).
    quaternion complement() const;
    // This quaternion divided by its length; the zero quaternion gives the identity.
    quaternion normalized() const;
    // Fills matrix[0..15], column by column as glMultMatrixf takes it, with the rotation
    // of this quaternion, which need not be of unit length.
    void toMatrix(float* matrix) const;
    // Overwrites this quaternion with (cos(angle/2), axis · sin(angle) / |axis|): the
    // vector part takes the sine of the whole angle, so the result is not of unit length
    // and, once normalized, turns by about twice a small angle. The game's turn rates are
    // tuned to this. A zero axis gives (cos(angle/2), 0, 0, 0).
    void fromAngleAndVector(float angle, float x, float y, float z);

    float iFQ = 1.0f;
    float iFX = 0.0f;
    float iFY = 0.0f;
    float iFZ = 0.0f;
};
