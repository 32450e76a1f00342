/*
 * Pins down quaternion arithmetic, the conversion to a 4x4 matrix, the building of a turn from an
 * angle and an axis, and the trip through a BMessage archive. Components are compared through one
 * helper in the order w, x, y, z, where a tolerance of 0 demands exactly equal floats. The
 * expected turns follow this class's own angle formula, not the textbook one, so changing that
 * formula breaks several cases at once.
 */
#include "math/quaternion.h"

#include "platform/app/Message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

void expectNear(const quaternion& actual, float w, float x, float y, float z,
                float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.iFQ, w, tolerance);
    EXPECT_NEAR(actual.iFX, x, tolerance);
    EXPECT_NEAR(actual.iFY, y, tolerance);
    EXPECT_NEAR(actual.iFZ, z, tolerance);
}

void expectIdentityMatrix(const float* m)
{
    // The diagonal of a 16-element matrix sits at 0, 5, 10 and 15, the multiples of 5, whether it
    // is stored by rows or by columns.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-6f) << "element " << i;
}

const quaternion kSamples[] = {
    {1, 0, 0, 0},
    {0.5f, -1.5f, 2, 0.25f},
    {-3, 0.1f, 0.2f, -0.3f},
    {0, 0, 1, 0},
};

TEST(quaternionTest, DefaultConstructor_IsIdentity)
{
    expectNear(quaternion(), 1, 0, 0, 0, 0);
}

TEST(quaternionTest, IdentityProduct_EitherSide_GivesTheOtherFactor)
{
    for (const quaternion& q : kSamples) {
        expectNear(quaternion() * q, q.iFQ, q.iFX, q.iFY, q.iFZ, 0);
        expectNear(q * quaternion(), q.iFQ, q.iFX, q.iFY, q.iFZ, 0);
    }
}

TEST(quaternionTest, ProductWithComplement_GivesSquaredLength)
{
    for (const quaternion& q : kSamples) {
        // The vector parts cancel and the squares add up in the scalar: {0.5, -1.5, 2, 0.25} gives
        // 0.25 + 2.25 + 4 + 0.0625 = 6.5625.
        float squared = q.iFQ * q.iFQ + q.iFX * q.iFX + q.iFY * q.iFY + q.iFZ * q.iFZ;
        expectNear(q * q.complement(), squared, 0, 0, 0, 1e-5f);
    }
    expectNear(quaternion(1, 2, 3, 4).complement(), 1, -2, -3, -4, 0);
}

TEST(quaternionTest, Product_OfBasisUnits_IsNotCommutative)
{
    quaternion i(0, 1, 0, 0), j(0, 0, 1, 0);
    expectNear(i * j, 0, 0, 0, 1, 0);
    expectNear(j * i, 0, 0, 0, -1, 0);
    expectNear(quaternion(1, 2, 3, 4) * 0.5f, 0.5f, 1, 1.5f, 2, 0);
}

TEST(quaternionTest, ToMatrix_IdentityAndScaledIdentity_GiveIdentityMatrix)
{
    float m[16];
    quaternion().toMatrix(m);
    expectIdentityMatrix(m);
    // Same rotation at length 2: the squared length of 4 must not show up as a scale on the
    // diagonal.
    quaternion(2, 0, 0, 0).toMatrix(m);
    expectIdentityMatrix(m);
}

TEST(quaternionTest, ToMatrix_QuarterTurnAboutZ_MapsXOntoYColumnByColumn)
{
    float half = std::sqrt(0.5f);
    float m[16];
    // half is both the cosine and the sine of 45 degrees, so this is a 90 degree turn; the
    // off-diagonal terms come to 2 * 0.7071 * 0.7071 = 1, positive in m[1] and negative in m[4].
    quaternion(half, 0, 0, half).toMatrix(m);
    // First column is the image of +x: +y.
    EXPECT_NEAR(m[0], 0, 1e-6f);
    EXPECT_NEAR(m[1], 1, 1e-6f);
    EXPECT_NEAR(m[4], -1, 1e-6f);
    EXPECT_NEAR(m[5], 0, 1e-6f);
    EXPECT_NEAR(m[10], 1, 1e-6f);
    EXPECT_EQ(m[15], 1);
}

TEST(quaternionTest, FromAngleAndVector_SmallAngle_UsesWholeAngleSineAndIsNotUnit)
{
    quaternion q(9, 9, 9, 9);
    q.fromAngleAndVector(0.03f, 0, 1, 0);
    // The scalar takes the cosine of half the angle, but the vector takes the sine of the whole
    // angle, where a unit rotation would use half for both.
    expectNear(q, std::cos(0.015f), 0, std::sin(0.03f), 0);
    EXPECT_NEAR(q.iFQ, 0.99989f, 1e-5f);
    EXPECT_NEAR(q.iFY, 0.029996f, 1e-6f);
    float length = std::sqrt(q.iFQ * q.iFQ + q.iFY * q.iFY);
    // Squared length is 0.999775 + 0.000900 = 1.000675, so the length is about 1.00034, outside
    // the 0.0001 margin.
    EXPECT_GT(std::fabs(length - 1.0f), 1e-4f);
}

TEST(quaternionTest, FromAngleAndVector_AxisLength_DoesNotScaleTheResult)
{
    quaternion unit, longAxis;
    unit.fromAngleAndVector(0.4f, 0, 0, 1);
    longAxis.fromAngleAndVector(0.4f, 0, 0, 10);
    expectNear(longAxis, unit.iFQ, unit.iFX, unit.iFY, unit.iFZ);
}

TEST(quaternionTest, FromAngleAndVector_HalfTurnSquared_GivesTunedTurnAboutY)
{
    quaternion half;
    half.fromAngleAndVector(-1, 0, 1, 0);
    quaternion turn = half * half;
    // With angle -1, half is (cos 0.5, 0, -sin 1, 0) = (0.87758, 0, -0.84147, 0). Squared, w =
    // 0.77015 - 0.70807 = 0.06208 and y = 2 * 0.87758 * -0.84147 = -1.47692.
    expectNear(turn, 0.06208f, 0, -1.47692f, 0, 1e-4f);
    // Normalized, that is a turn of about 175 degrees.
    quaternion unit = turn.normalized();
    float degrees = 2.0f * std::acos(unit.iFQ) * 180.0f / 3.14159265f;
    EXPECT_NEAR(degrees, 175.2f, 0.1f);
}

TEST(quaternionTest, FromAngleAndVector_ZeroAxis_GivesScalarOnlyWithoutNaN)
{
    quaternion q;
    // Scaling this axis to unit length would divide by zero; the vector part must come out as 0
    // instead.
    q.fromAngleAndVector(0.5f, 0, 0, 0);
    expectNear(q, std::cos(0.25f), 0, 0, 0, 1e-7f);
}

TEST(quaternionTest, Normalized_GivesUnitLength_ZeroGivesIdentity)
{
    expectNear(quaternion(2, 0, 0, 0).normalized(), 1, 0, 0, 0);
    expectNear(quaternion(1, 1, 1, 1).normalized(), 0.5f, 0.5f, 0.5f, 0.5f);
    expectNear(quaternion(0, 0, 0, 0).normalized(), 1, 0, 0, 0, 0);
}

TEST(quaternionTest, Archive_ReadBackWithInstantiate_GivesSameComponents)
{
    quaternion original(0.25f, -0.5f, 0.125f, 3e-8f);
    BMessage archive;
    EXPECT_EQ(original.Archive(&archive, false), 0);
    const char* className = nullptr;
    ASSERT_EQ(archive.FindString("class", &className), B_OK);
    EXPECT_STREQ(className, "quaternion");

    std::unique_ptr<BArchivable> object(instantiate_object(&archive));
    quaternion* copy = dynamic_cast<quaternion*>(object.get());
    ASSERT_NE(copy, nullptr);
    expectNear(*copy, original.iFQ, original.iFX, original.iFY, original.iFZ, 0);
}

TEST(quaternionTest, Instantiate_ArchiveOfAnotherClass_GivesNull)
{
    BMessage archive;
    archive.AddString("class", "GLvector");
    // A valid component is present, so only the class name can be the reason for the refusal.
    archive.AddFloat("iFQ", 1);
    EXPECT_EQ(quaternion::Instantiate(&archive), nullptr);
}

TEST(quaternionTest, ArchiveConstructor_MissingFields_KeepsIdentityComponents)
{
    BMessage archive;
    archive.AddString("class", "quaternion");
    archive.AddFloat("iFY", 0.5f);
    expectNear(quaternion(&archive), 1, 0, 0.5f, 0, 0);
}

} // namespace
