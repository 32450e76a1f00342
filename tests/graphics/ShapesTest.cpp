/*
 * Draws each shape into an offscreen GL context and checks the primitives that GL feedback reports
 * for it. Feedback gives window coordinates, so the fixture loads a known view before each test
 * and maps vertices back to object space with the same size and extent. Normals are captured by
 * drawing the shape again and are then paired with the vertices by index. The last test makes a
 * context on each of two threads, because the spheres share one quadric.
 */
#include "Feedback.h"
#include "OffscreenGL.h"
#include "PointExpectations.h"

#include "graphics/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

class ShapesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.isCurrent());
        // place() inverts this view, so both must use the same width, height and extent; otherwise
        // every position would come out scaled wrongly.
        loadObjectSpaceView(mGL.width(), mGL.height(), kExtent);
    }

    ObjectPoint place(const FeedbackVertex& v) const
    {
        return toObjectSpace(v, mGL.width(), mGL.height(), kExtent);
    }

    // Keeps the order in which the vertices were emitted, which lets tests match vertex i with
    // normal i or with a table of corners.
    std::vector<ObjectPoint> places(const Feedback& feedback) const
    {
        std::vector<ObjectPoint> points;
        for (const FeedbackVertex& v : feedback.allVertices()) {
            points.push_back(place(v));
        }
        return points;
    }

    // Larger than the greatest size drawn here, 11, because geometry outside the view is clipped
    // before feedback records it.
    static constexpr float kExtent = 12;
    // Window coordinates carry about 1/256 of the view in 24 bits: a few millionths of it.
    static constexpr float kPlaceTolerance = 1e-3f;
    OffscreenGL mGL;
};

} // namespace

TEST_F(ShapesTest, IcosaThingOfEachSizeBand_EmitsItsTrianglesOnTheSphereOfItsSize)
{
    struct Case
    {
        float size;
        int triangles;
    };
    // Each subdivision splits a triangle into four: 20, then 80, then 320. The sizes 3.69 and 3.7
    // lie on either side of the first step, and 7.39 and 7.5 enclose the second.
    for (const Case& c : {Case{0.5f, 20}, Case{1.0f, 20}, Case{3.69f, 20}, Case{3.7f, 80},
                          Case{7.39f, 80}, Case{7.5f, 320}, Case{11.0f, 320}}) {
        SCOPED_TRACE(c.size);
        const Feedback feedback = captureFeedback([&] { zuffIcosaThing(c.size); });
        ASSERT_TRUE(feedback.valid);
        EXPECT_EQ(feedback.count(FeedbackPrimitive::Polygon), c.triangles);
        // With the count above, this shows that the shape emits triangles alone, without stray
        // lines or points.
        EXPECT_EQ(feedback.primitives.size(), static_cast<size_t>(c.triangles));
        for (const FeedbackPrimitive& p : feedback.primitives) {
            ASSERT_EQ(p.vertices.size(), 3u);
        }
        for (const ObjectPoint& p : places(feedback)) {
            EXPECT_NEAR(p.length(), c.size, kPlaceTolerance);
        }
    }
}

TEST_F(ShapesTest, IcosaThingBelowFirstStep_DrawsTheIcosahedronFaceByFace)
{
    // The two numbers satisfy x² + z² = 1, so all twelve corners lie on the unit sphere and fit a
    // shape of size 1.0 without scaling.
    const float x = 0.5257311121191336f, z = 0.8506508083520399f;
    const ObjectPoint corners[12] = {{-x, 0, z}, {x, 0, z},  {-x, 0, -z}, {x, 0, -z},
                                     {0, z, x},  {0, z, -x}, {0, -z, x},  {0, -z, -x},
                                     {z, x, 0},  {-z, x, 0}, {z, -x, 0},  {-z, -x, 0}};
    // Indices into the corners above. The comparison goes face by face and corner by corner, so it
    // fixes the order of the faces, their winding and the corner each starts with. Face 0, for
    // example, must run through corners 0, 4 and 1.
    const int faces[20][3] = {{0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},
                              {8, 10, 1}, {8, 3, 10}, {5, 3, 8},  {5, 2, 3},  {2, 7, 3},
                              {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6}, {0, 1, 6},
                              {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};

    const Feedback feedback = captureFeedback([] { zuffIcosaThing(1.0f); });

    ASSERT_TRUE(feedback.valid);
    ASSERT_EQ(feedback.primitives.size(), 20u);
    for (int face = 0; face < 20; face++) {
        SCOPED_TRACE(face);
        const FeedbackPrimitive& triangle = feedback.primitives[face];
        ASSERT_EQ(triangle.vertices.size(), 3u);
        for (int corner = 0; corner < 3; corner++) {
            expectNearPoint(place(triangle.vertices[corner]), corners[faces[face][corner]],
                            kPlaceTolerance);
        }
    }
}

TEST_F(ShapesTest, IcosaThing_SendsEveryVertexAsItsOwnUnscaledNormal)
{
    for (float size : {0.9f, 5.0f}) {
        SCOPED_TRACE(size);
        // The normals are as long as the shape is large, and this factor brings them to length 0.9
        // for the capture: 1 for size 0.9 and 0.18 for size 5.
        const float scale = 0.9f / size;
        const Feedback feedback = captureFeedback([&] { zuffIcosaThing(size); });
        const std::vector<ObjectPoint> normals =
            captureNormals([&] { zuffIcosaThing(size); }, scale);
        const std::vector<ObjectPoint> vertices = places(feedback);
        ASSERT_EQ(normals.size(), vertices.size());
        ASSERT_FALSE(vertices.empty());
        for (size_t i = 0; i < vertices.size(); i++) {
            // The tolerance grows with the size, to 0.01 for size 5, since errors in the scaled
            // normals grow as well when the scale is undone.
            expectNearPoint(normals[i], vertices[i], 2e-3f * size);
        }
    }
}

TEST_F(ShapesTest, WireCube_DrawsSixLoopsOfFourCornersInFaceOrder)
{
    const float h = 0.5f;
    const ObjectPoint corners[8] = {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h},
                                    {h, -h, -h},  {h, -h, h},  {h, h, h},  {h, h, -h}};
    const int faces[6][4] = {{0, 1, 2, 3}, {3, 2, 6, 7}, {7, 6, 5, 4},
                             {4, 5, 1, 0}, {5, 6, 2, 1}, {7, 4, 0, 3}};

    const Feedback feedback = captureFeedback([] { zuffWireCube(1); });

    ASSERT_TRUE(feedback.valid);
    // Six loops of four edges. A cube has only twelve edges, but each borders two faces and is
    // therefore drawn twice.
    EXPECT_EQ(feedback.count(FeedbackPrimitive::Line), 24);
    EXPECT_EQ(feedback.count(FeedbackPrimitive::Polygon), 0);
    const auto loops = feedback.lineLoops();
    ASSERT_EQ(loops.size(), 6u);
    for (int face = 0; face < 6; face++) {
        SCOPED_TRACE(face);
        ASSERT_EQ(loops[face].size(), 4u);
        for (int corner = 0; corner < 4; corner++) {
            expectNearPoint(place(loops[face][corner]), corners[faces[face][corner]],
                            kPlaceTolerance);
        }
    }
}

TEST_F(ShapesTest, SolidCube_FillsSixFacesEachWithItsOutwardNormal)
{
    const float size = 3;
    const Feedback feedback = captureFeedback([&] { zuffSolidCube(size); });
    const std::vector<ObjectPoint> normals = captureNormals([&] { zuffSolidCube(size); }, 0.5f);

    ASSERT_TRUE(feedback.valid);
    EXPECT_EQ(feedback.count(FeedbackPrimitive::Line), 0);
    // Mesa reports each quad as two triangles.
    EXPECT_EQ(feedback.count(FeedbackPrimitive::Polygon), 12);
    const std::vector<ObjectPoint> vertices = places(feedback);
    ASSERT_EQ(normals.size(), vertices.size());
    for (size_t i = 0; i < vertices.size(); i++) {
        const ObjectPoint& v = vertices[i];
        // Every coordinate must be 1.5 or -1.5, which puts each vertex on a corner of the cube and
        // not merely somewhere on a face.
        for (float c : {v.x, v.y, v.z}) {
            EXPECT_NEAR(std::fabs(c), size / 2, kPlaceTolerance);
        }
        // A unit normal along one axis, pointing out of the face the vertex lies on.
        const ObjectPoint& n = normals[i];
        EXPECT_NEAR(n.length(), 1, 1e-3);
        // For size 3 an outward axis normal gives a dot product of 1.5 and an inward one -1.5, so
        // the limit of 1.499 rejects flipped normals.
        EXPECT_GT(n.x * v.x + n.y * v.y + n.z * v.z, size / 2 - 1e-3);
    }
}

TEST_F(ShapesTest, Spheres_EachDrawInTheirOwnStyleOnTheSphereOfTheRadius)
{
    struct Case
    {
        bool wire;
        FeedbackPrimitive::Kind kind;
    };
    // Alternating makes each call set its own style on the shared quadric.
    for (const Case& c :
         {Case{true, FeedbackPrimitive::Line}, Case{false, FeedbackPrimitive::Polygon},
          Case{true, FeedbackPrimitive::Line}}) {
        SCOPED_TRACE(c.wire);
        const double radius = 2.5;
        const Feedback feedback = captureFeedback([&] {
            if (c.wire) {
                zuffWireSphere(radius, 8, 8);
            } else {
                zuffSolidSphere(radius, 8, 8);
            }
        });
        ASSERT_TRUE(feedback.valid);
        ASSERT_FALSE(feedback.primitives.empty());
        // Equal numbers mean that every primitive is of the expected kind: lines for a wire
        // sphere, polygons for a solid one.
        EXPECT_EQ(static_cast<size_t>(feedback.count(c.kind)), feedback.primitives.size());
        for (const ObjectPoint& p : places(feedback)) {
            EXPECT_NEAR(p.length(), radius, kPlaceTolerance);
        }
    }
}

TEST(ShapeNormalize, ScalesToTheLength_LeavesAZeroVector)
{
    float v[3] = {3, 0, 4};
    // The vector has length 5, so a length of 10 doubles each component.
    normalize(v, 10);
    EXPECT_FLOAT_EQ(v[0], 6);
    EXPECT_FLOAT_EQ(v[1], 0);
    EXPECT_FLOAT_EQ(v[2], 8);
    float zero[3] = {0, 0, 0};
    normalize(zero, 10);
    // The exact comparison also fails on NaN, which dividing by the zero length would produce.
    EXPECT_EQ(zero[0], 0);
    EXPECT_EQ(zero[1], 0);
    EXPECT_EQ(zero[2], 0);
}

TEST(ShapesOnThreads, SpheresDrawnOnTwoThreadsAtOnce_EachKeepTheirOwnStyle)
{
    // Each thread draws in a context of its own while both share the one quadric; a style
    // set by one thread must never reach the other's sphere.
    auto drawMany = [](bool wire, int* strays) {
        // Created inside the thread, because a GL context is current only for the thread that made
        // it so.
        OffscreenGL gl(64, 64);
        if (!gl.isCurrent()) {
            *strays = -1;
            // Leaves -1 behind, so that a thread which could not draw fails the test instead of
            // reporting no strays.
            return;
        }
        loadObjectSpaceView(gl.width(), gl.height(), 3);
        const FeedbackPrimitive::Kind expected =
            wire ? FeedbackPrimitive::Line : FeedbackPrimitive::Polygon;
        for (int i = 0; i < 20; i++) {
            const Feedback feedback = captureFeedback([&] {
                // Many spheres in each capture keep both threads drawing for long enough that
                // their calls can overlap.
                for (int sphere = 0; sphere < 100; sphere++) {
                    if (wire) {
                        zuffWireSphere(2, 6, 6);
                    } else {
                        zuffSolidSphere(2, 6, 6);
                    }
                }
            });
            for (const FeedbackPrimitive& p : feedback.primitives) {
                *strays += p.kind != expected;
            }
        }
    };
    // Each counter is written by one thread only and read after both have been joined, so neither
    // needs a lock.
    int wireStrays = 0, solidStrays = 0;
    std::thread wire(drawMany, true, &wireStrays);
    std::thread solid(drawMany, false, &solidStrays);
    wire.join();
    solid.join();
    EXPECT_EQ(wireStrays, 0);
    EXPECT_EQ(solidStrays, 0);
}
