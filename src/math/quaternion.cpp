/*
 * Implements quaternion arithmetic, conversion to a rotation matrix, and archiving under four
 * field names that Archive and the archive constructor share. A turn is built by
 * fromAngleAndVector, combined by the Hamilton product and brought to unit length by normalized.
 * Since toMatrix divides by the squared length itself, it takes the result of any of these steps
 * unless that is zero.
 */
#include "math/quaternion.h"

#include "platform/app/Message.h"

#include <cmath>

static ArchivableRegistration sQuaternionRegistration("quaternion", quaternion::Instantiate);

quaternion::quaternion(float w, float x, float y, float z) : iFQ(w), iFX(x), iFY(y), iFZ(z) {}

quaternion::quaternion(BMessage* archive) : BArchivable(archive)
{
    archive->FindFloat("iFQ", &iFQ);
    archive->FindFloat("iFX", &iFX);
    archive->FindFloat("iFY", &iFY);
    archive->FindFloat("iFZ", &iFZ);
}

BArchivable* quaternion::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "quaternion"))
        return nullptr;
    return new quaternion(archive);
}

status_t quaternion::Archive(BMessage* into, bool) const
{
    BArchivable::Archive(into, true);
    into->AddFloat("iFQ", iFQ);
    into->AddFloat("iFX", iFX);
    into->AddFloat("iFY", iFY);
    into->AddFloat("iFZ", iFZ);
    return 0;
}

quaternion& quaternion::operator=(const quaternion& other)
{
    iFQ = other.iFQ;
    iFX = other.iFX;
    iFY = other.iFY;
    iFZ = other.iFZ;
    return *this;
}

quaternion quaternion::operator*(const quaternion& q) const
{
    // Order matters, as the cross-product terms change sign when the operands swap: i * j gives k,
    // but j * i gives -k.
    return quaternion(iFQ * q.iFQ - (iFX * q.iFX + iFY * q.iFY + iFZ * q.iFZ),
                      iFQ * q.iFX + iFX * q.iFQ + iFY * q.iFZ - iFZ * q.iFY,
                      iFQ * q.iFY + iFY * q.iFQ + iFZ * q.iFX - iFX * q.iFZ,
                      iFQ * q.iFZ + iFZ * q.iFQ + iFX * q.iFY - iFY * q.iFX);
}

quaternion quaternion::operator*(const float& scale) const
{
    return quaternion(iFQ * scale, iFX * scale, iFY * scale, iFZ * scale);
}

quaternion quaternion::complement() const
{
    // For a unit quaternion this is the inverse: multiplying the two gives (1, 0, 0, 0).
    return quaternion(iFQ, -iFX, -iFY, -iFZ);
}

quaternion quaternion::normalized() const
{
    float length = static_cast<float>(std::sqrt(iFQ * iFQ + iFX * iFX + iFY * iFY + iFZ * iFZ));
    // A zero quaternion is no orientation at all; the identity keeps NaN out of every
    // orientation and matrix built from it.
    if (length == 0.0f)
        return quaternion();
    return quaternion(iFQ / length, iFX / length, iFY / length, iFZ / length);
}

void quaternion::toMatrix(float* m) const
{
    // Dividing by the squared length makes up for any non-zero length: (1, 0, 0, 1) has s = 1 and,
    // with m[0] = 0 and m[1] = 1, turns +x to +y. A zero quaternion would give NaN entries, so
    // pass it through normalized first.
    float s = 2.0f / (iFQ * iFQ + iFX * iFX + iFY * iFY + iFZ * iFZ);
    float xx = iFX * iFX, yy = iFY * iFY, zz = iFZ * iFZ;
    float xy = iFX * iFY, xz = iFX * iFZ, yz = iFY * iFZ;
    float wx = iFQ * iFX, wy = iFQ * iFY, wz = iFQ * iFZ;

    m[0] = 1.0f - s * (yy + zz);
    m[1] = s * (xy + wz);
    m[2] = s * (xz - wy);
    m[3] = 0.0f;

    m[4] = s * (xy - wz);
    m[5] = 1.0f - s * (xx + zz);
    m[6] = s * (yz + wx);
    m[7] = 0.0f;

    m[8] = s * (xz + wy);
    m[9] = s * (yz - wx);
    m[10] = 1.0f - s * (xx + yy);
    m[11] = 0.0f;

    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void quaternion::fromAngleAndVector(float angle, float x, float y, float z)
{
    iFQ = static_cast<float>(std::cos(static_cast<double>(angle) * 0.5));
    float length = static_cast<float>(std::sqrt(x * x + y * y + z * z));
    // Without an axis there is nothing to turn about: no vector part, rather than 0/0.
    if (length == 0.0f) {
        iFX = iFY = iFZ = 0.0f;
        return;
    }
    // For angle 0.2 the sine is 0.199 and iFQ is 0.995; once normalized, that is a turn of about
    // 0.39.
    float k = static_cast<float>(std::sin(static_cast<double>(angle)) / length);
    iFX = x * k;
    iFY = y * k;
    iFZ = z * k;
}
