/*
 * Checks the vector's arithmetic, its construction from two angles and its passage through a
 * message archive. Small tables of inputs and expected components drive the cross product and
 * angle tests. Results that involve rounding go through one helper with a tolerance, while the
 * cross products and the archive round trip are compared exactly.
 */
#include "math/GLvector.h"

#include "platform/app/Message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const float kPi = 3.14159265358979f;

void expectNear(const GLvector& actual, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.iGlfX, x, tolerance);
    EXPECT_NEAR(actual.iGlfY, y, tolerance);
    EXPECT_NEAR(actual.iGlfZ, z, tolerance);
}

struct CrossCase
{
    GLvector left, right, expected;
};

TEST(GLvectorTest, CrossProduct_OfAxes_FollowsRightHandRule)
{
    const CrossCase cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    for (const CrossCase& c : cases) {
        // Between two vectors the operator is the cross product; with a float it scales. For the
        // last case it gives (2·6 - 3·5, 3·4 - 1·6, 1·5 - 2·4) = (-3, 6, -3).
        GLvector product = c.left * c.right;
        EXPECT_EQ(product.iGlfX, c.expected.iGlfX);
        EXPECT_EQ(product.iGlfY, c.expected.iGlfY);
        EXPECT_EQ(product.iGlfZ, c.expected.iGlfZ);
    }
}

TEST(GLvectorTest, Arithmetic_OnComponents_GivesExpectedValues)
{
    GLvector a(1, 2, 3), b(4, -5, 6);
    expectNear(a + b, 5, -3, 9);
    expectNear(a - b, -3, 7, -3);
    expectNear(a * 2.0f, 2, 4, 6);
    expectNear(2.0f * a, 2, 4, 6);
    EXPECT_FLOAT_EQ(a.dot(b), 4 - 10 + 18);
    EXPECT_FLOAT_EQ(GLvector(3, 4, 12).magnitude(), 13.0f);
    GLvector scaled(1, 2, 3);
    (scaled *= -1.0f) *= 2.0f;
    // Both factors must reach the same object. If the first step returned a copy, the result would
    // stop at (-1, -2, -3).
    expectNear(scaled, -2, -4, -6);
}

TEST(GLvectorTest, Normalized_NonZeroVector_HasUnitLengthAndSameDirection)
{
    expectNear(GLvector(0, 3, 4).normalized(), 0, 0.6f, 0.8f);
}

TEST(GLvectorTest, Normalized_ZeroVector_GivesZeroVectorWithoutNaN)
{
    // With a tolerance of zero the components must be exactly zero, and NaN fails as well.
    expectNear(GLvector(0, 0, 0).normalized(), 0, 0, 0, 0);
}

struct EulerCase
{
    float a, b;
    float x, y, z;
};

TEST(GLvectorTest, FromEulerAngles_TurnsInXZAndLiftsTowardY)
{
    // The first angle turns from +X toward +Z and the second lifts toward +Y. At a lift of π/2 the
    // turn no longer matters: 0.3 and 2.0 both give (0, 1, 0).
    const EulerCase cases[] = {
        {0, 0, 1, 0, 0},          {kPi / 2, 0, 0, 0, 1},    {kPi, 0, -1, 0, 0},
        {0.3f, kPi / 2, 0, 1, 0}, {2.0f, kPi / 2, 0, 1, 0}, {0, -kPi / 2, 0, -1, 0},
    };
    for (const EulerCase& c : cases) {
        // Starts with other values to show that the call replaces all three components.
        GLvector v(9, 9, 9);
        expectNear(v.fromEulerAngles(c.a, c.b), c.x, c.y, c.z);
        EXPECT_NEAR(v.magnitude(), 1.0f, 1e-6f);
    }
}

TEST(GLvectorTest, FromEulerAngles_Chained_ScalesTheVectorItWasCalledOn)
{
    GLvector direction(0, 0, 0);
    direction.fromEulerAngles(0, 0) *= 5.0f;
    expectNear(direction, 5, 0, 0);
}

TEST(GLvectorTest, Archive_ReadBackWithInstantiate_GivesSameComponents)
{
    GLvector original(1.5f, -2.25f, 1e-7f);
    BMessage archive;
    EXPECT_EQ(original.Archive(&archive, false), 0);
    const char* className = nullptr;
    ASSERT_EQ(archive.FindString("class", &className), B_OK);
    EXPECT_STREQ(className, "GLvector");

    std::unique_ptr<BArchivable> object(GLvector::Instantiate(&archive));
    GLvector* copy = dynamic_cast<GLvector*>(object.get());
    ASSERT_NE(copy, nullptr);
    // Compared exactly because the third component, 1e-7, is below the helper's tolerance, so its
    // loss would go unnoticed there.
    EXPECT_EQ(copy->iGlfX, original.iGlfX);
    EXPECT_EQ(copy->iGlfY, original.iGlfY);
    EXPECT_EQ(copy->iGlfZ, original.iGlfZ);

    std::unique_ptr<BArchivable> byName(instantiate_object(&archive));
    EXPECT_NE(dynamic_cast<GLvector*>(byName.get()), nullptr);
}

TEST(GLvectorTest, Instantiate_ArchiveOfAnotherClass_GivesNull)
{
    BMessage archive;
    archive.AddString("class", "quaternion");
    archive.AddFloat("iGlfX", 1);
    EXPECT_EQ(GLvector::Instantiate(&archive), nullptr);
    // An archive that names no class at all is refused like one that names the wrong class.
    BMessage unnamed;
    EXPECT_EQ(GLvector::Instantiate(&unnamed), nullptr);
}

TEST(GLvectorTest, ArchiveConstructor_MissingFields_KeepsThoseComponents)
{
    BMessage archive;
    archive.AddString("class", "GLvector");
    archive.AddFloat("iGlfY", 7);
    GLvector v(&archive);
    // Fields absent from the archive leave their components at zero.
    expectNear(v, 0, 7, 0, 0);
}

} // namespace
