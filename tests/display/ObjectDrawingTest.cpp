#include "DrawingFixture.h"
#include "Matrices.h"

#include "world/fragment.h"
#include "world/projectile.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

class ObjectDrawingTest : public DrawingFixture
{
protected:
    // The object draws into the fixture's view, so a display list kept there can still be looked
    // up after the capture.
    Feedback draw(const gameObject& object)
    {
        return captureFeedback([&] { object.draw(mView); });
    }
};

// toMatrix() has to fill all 16 elements, as r starts uninitialised, and in the column-major order
// that transform() reads.
Matrix4 rotationOf(const quaternion& q)
{
    Matrix4 r;
    q.toMatrix(r.m);
    return r;
}

void expectColor(const FeedbackVertex& v, float red, float green, float blue)
{
    EXPECT_NEAR(v.red, red, 1e-3);
    EXPECT_NEAR(v.green, green, 1e-3);
    EXPECT_NEAR(v.blue, blue, 1e-3);
}

// The hull's six corners in model units, nose edge at z = 1. The ship draws them at twice this
// size: corner 0 of an unturned ship at (1, 2, 3) lands on (0, 2, 5).
const float kHull[6][3] = {{-0.5f, 0, 1},      {0.5f, 0, 1},         {-0.75f, -0.5f, -1},
                           {0.75f, -0.5f, -1}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}};
// Indexes into kHull in the order the corners are drawn. Both the order of the loops and the
// starting corner of each matter, because the tests compare them position by position. Three loops
// of four edges and two of three make 18 lines.
const std::vector<std::vector<int>> kHullLoops = {
    {0, 1, 5, 4}, {3, 2, 4, 5}, {1, 0, 2, 3}, {0, 4, 2}, {1, 3, 5}};

} // namespace

// Runs once with the shield counter at 0 and once at 4, so that the same marker and hull are
// expected both without and with the bubble before them.
TEST_F(ObjectDrawingTest, Ship_DrawsBubbleOnlyAfterImpact_ThenMarkerAndHullUnlit)
{
    for (int counter : {0, 4}) {
        SCOPED_TRACE(counter);
        ship craft(2.5f, handle());
        craft.setLocation(1, 2, 3);
        craft.iIShieldDisplayCounter = counter;
        glEnable(GL_LIGHTING);
        GLint depthBefore = 0, depthAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

        const Feedback feedback = draw(craft);

        ASSERT_TRUE(feedback.valid);
        // The whole ship is made of lines, so even the closed faces must not arrive as filled
        // polygons.
        EXPECT_EQ(feedback.count(FeedbackPrimitive::Polygon), 0);
        // The bubble is a wire sphere, blue, on the ship's radius around its centre.
        size_t first = 0;
        // Counts the leading blue primitives. The scan stops at the first one with red or green in
        // it, which is the marker's red, so it depends on the bubble being drawn before everything
        // else.
        while (first < feedback.primitives.size()) {
            const FeedbackVertex& v = feedback.primitives[first].vertices[0];
            if (std::fabs(v.red) > 1e-3 || std::fabs(v.green) > 1e-3) {
                break;
            }
            expectColor(v, 0, 0, 1);
            EXPECT_NEAR(distance(place(v), 1, 2, 3), 2.5f, kPlaceTolerance);
            first++;
        }
        EXPECT_EQ(first > 0, counter > 0);
        // The marker gives 6 faces of 4 edges, 24 lines, and the hull gives 18.
        ASSERT_EQ(feedback.primitives.size() - first, 24u + 18u);

        // The bubble's lines are left out before loops are gathered, so that loop 0 is the
        // marker's first face and loop 6 the hull's first.
        Feedback rest;
        rest.primitives.assign(feedback.primitives.begin() + first, feedback.primitives.end());
        const auto loops = rest.lineLoops();
        // Must stop the test on a mismatch, since the code below indexes the loops without further
        // checks.
        ASSERT_EQ(loops.size(), 6u + 5u);
        for (size_t face = 0; face < 6; face++) {
            for (const FeedbackVertex& corner : loops[face]) {
                const ObjectPoint p = place(corner);
                expectColor(corner, 1, 0, 0);
                // The marker: a cube of edge 1, 4 ahead along the nose (+z for a new ship).
                EXPECT_NEAR(std::fabs(p.x - 1), 0.5f, kPlaceTolerance);
                // The cube's centre is the ship's (1, 2, 3) moved 4 along z, which is (1, 2, 7),
                // so each coordinate lies half an edge from it.
                EXPECT_NEAR(std::fabs(p.y - 2), 0.5f, kPlaceTolerance);
                EXPECT_NEAR(std::fabs(p.z - 7), 0.5f, kPlaceTolerance);
            }
        }
        for (size_t loop = 0; loop < kHullLoops.size(); loop++) {
            SCOPED_TRACE(loop);
            const auto& corners = loops[6 + loop];
            ASSERT_EQ(corners.size(), kHullLoops[loop].size());
            for (size_t i = 0; i < corners.size(); i++) {
                const float* model = kHull[kHullLoops[loop][i]];
                expectColor(corners[i], 0.75f, 1, 0.5f);
                expectPlace(place(corners[i]), 1 + 2 * model[0], 2 + 2 * model[1], 3 + 2 * model[2],
                            kPlaceTolerance);
            }
        }

        // Lighting was switched on before the draw. The ship has to give it back, along with the
        // vertex array setting and the matrix stack depth, or later objects would be drawn with
        // its state.
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        EXPECT_EQ(depthAfter, depthBefore);
    }
}

// Repeats the marker and hull checks for a turned ship, with a modelview matrix already in force
// when the drawing starts.
TEST_F(ObjectDrawingTest, ShipTurned_DrawsHullAndMarkerAlongItsNose_WhateverTheModelView)
{
    ship craft(2.5f, handle());
    craft.setLocation(-4, 1, 2);
    craft.iQOrientation = turned(0.7f, 0.3f, 1, 0.2f);
    craft.updateDirectionVectors();
    glMatrixMode(GL_MODELVIEW);
    // This shift appears in none of the expected positions below: the ship must draw on top of the
    // current matrix and not replace it.
    glTranslatef(5, -6, 7);

    const Feedback feedback = draw(craft);

    const auto loops = feedback.lineLoops();
    ASSERT_EQ(loops.size(), 11u);
    // Averages the marker's 24 face corners. A cube's 8 corners each belong to three faces, so
    // they weigh equally and the mean is the cube's centre, however the cube itself is turned.
    float centre[3] = {0, 0, 0};
    for (size_t face = 0; face < 6; face++) {
        for (const FeedbackVertex& corner : loops[face]) {
            const ObjectPoint p = place(corner);
            centre[0] += p.x / 24;
            centre[1] += p.y / 24;
            centre[2] += p.z / 24;
        }
    }
    const GLvector& nose = craft.iGlvTarget;
    EXPECT_NEAR(centre[0], -4 + 4 * nose.iGlfX, kPlaceTolerance);
    EXPECT_NEAR(centre[1], 1 + 4 * nose.iGlfY, kPlaceTolerance);
    EXPECT_NEAR(centre[2], 2 + 4 * nose.iGlfZ, kPlaceTolerance);

    // Corners are doubled first, then turned, then moved to the ship's place. Turning after the
    // move would swing the hull around the world's origin.
    const Matrix4 rotation = rotationOf(craft.iQOrientation);
    for (size_t loop = 0; loop < kHullLoops.size(); loop++) {
        const auto& corners = loops[6 + loop];
        ASSERT_EQ(corners.size(), kHullLoops[loop].size());
        for (size_t i = 0; i < corners.size(); i++) {
            const float* model = kHull[kHullLoops[loop][i]];
            const Point4 turnedCorner =
                transform(rotation, 2 * model[0], 2 * model[1], 2 * model[2]);
            expectPlace(place(corners[i]), -4 + turnedCorner.x, 1 + turnedCorner.y,
                        2 + turnedCorner.z, kPlaceTolerance);
        }
    }
}

// Checks the camera through its matrix alone: the ship's centre must go to the eye, a point along
// the line of sight to the far side of -z, and a point above to +y.
TEST_F(ObjectDrawingTest, ShipCamera_SitsAtTheCentre_LooksWhereThePointOfViewTurnsIt)
{
    ship craft(2.5f, handle());
    craft.setLocation(3, -2, 5);
    craft.iQOrientation = turned(0.4f, 1, 2, -0.5f);
    craft.updateDirectionVectors();
    const GLvector& nose = craft.iGlvTarget;
    const GLvector& up = craft.iGlvUp;
    const GLvector& left = craft.iGlvLeft;
    // Both the cosine and the sine of 45 degrees, half of a quarter turn, as a quaternion with its
    // scalar part first needs them.
    const float root = std::sqrt(0.5f);
    struct Case
    {
        const char* name;
        quaternion view;
        GLvector looksAlong;
        GLvector upward;
    };
    const Case cases[] = {
        {"ahead", quaternion(), nose, up},
        {"quarter turn about the ship's y", quaternion(root, 0, root, 0), left, up},
        {"quarter turn about the ship's x", quaternion(root, root, 0, 0), up * -1.0f, nose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glMatrixMode(GL_MODELVIEW);
        // Starts from the identity in each case, so that the matrix read back holds this camera
        // and nothing from the case before.
        glLoadIdentity();
        craft.pointCamera(c.view);
        const Matrix4 camera = Matrix4::current(GL_MODELVIEW_MATRIX);

        const Point4 eye = transform(camera, 3, -2, 5);
        expectPlace({eye.x, eye.y, eye.z}, 0, 0, 0, 1e-4f);
        // At distance 10, a 5 degree error gives z = -10 cos 5 = -9.96 and a sideways shift of 10
        // sin 5 = 0.87, which lies between the bounds of 0.5 and 1.2.
        const GLvector ahead = craft.GlvLocation() + c.looksAlong * 10.0f;
        const Point4 seen = transform(camera, ahead.iGlfX, ahead.iGlfY, ahead.iGlfZ);
        // In front of the eye, off the axis by the 5 degrees that the camera's half turn
        // falls short, sideways only.
        EXPECT_LT(seen.z, -9.9f);
        EXPECT_GT(std::fabs(seen.x), 0.5f);
        EXPECT_LT(std::fabs(seen.x), 1.2f);
        EXPECT_NEAR(seen.y, 0, 1e-3);
        // Catches a camera that looks the right way but is rolled. The 5 degrees turn about the
        // upward axis, so they leave this height at 1.
        const GLvector above = craft.GlvLocation() + c.upward;
        const Point4 top = transform(camera, above.iGlfX, above.iGlfY, above.iGlfZ);
        EXPECT_NEAR(top.y, 1, 1e-3);
    }
}

// Draws the same rock twice: the second pass must give the same picture when the view already
// holds a list for this size.
TEST_F(ObjectDrawingTest, Rock_DrawsItsIcosphereCutToTwentiethsTurnedAtItsPlace_FromTheViewsList)
{
    rock stone(4.23f, handle());
    stone.setLocation(-3, 4, 2);
    stone.iQOrientation = turned(0.9f, 0.2f, -1, 0.4f);
    const Matrix4 rotation = rotationOf(stone.iQOrientation);
    // 4.23 is 84.6 twentieths, cut to 84, and 84 / 20 = 4.2. The same 84 is the key of the display
    // list looked up below.
    const float radius = 4.2f;

    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        const Feedback feedback = draw(stone);
        ASSERT_TRUE(feedback.valid);
        // An icosahedron's 20 faces, each split once into four, make 80 triangles with 240
        // corners.
        EXPECT_EQ(feedback.count(FeedbackPrimitive::Polygon), 80);
        const std::vector<FeedbackVertex> vertices = feedback.allVertices();
        ASSERT_EQ(vertices.size(), 240u);
        for (const FeedbackVertex& v : vertices) {
            EXPECT_NEAR(distance(place(v), -3, 4, 2), radius, kPlaceTolerance);
        }
        // The first corner drawn is icosahedron vertex 0, turned with the rock.
        const Point4 first = transform(rotation, -0.5257311f * radius, 0, 0.8506508f * radius);
        expectPlace(place(vertices[0]), -3 + first.x, 4 + first.y, 2 + first.z, kPlaceTolerance);
        unsigned long list = 0;
        EXPECT_TRUE(mView.getDisplayList(84, list));
    }
}

// A radius of 2.049 is 40.98 twentieths. Cutting it as for a rock would give 2.0 and a list under
// 40, so the test expects the full radius and no such list. The 20 polygons are an icosahedron
// with no face split.
TEST_F(ObjectDrawingTest, ShieldThing_DrawsItsIcosphereAtItsExactSize)
{
    shieldThing ball(2.049f, handle());
    ball.setLocation(6, 0, -5);

    const Feedback feedback = draw(ball);

    EXPECT_EQ(feedback.count(FeedbackPrimitive::Polygon), 20);
    for (const FeedbackVertex& v : feedback.allVertices()) {
        EXPECT_NEAR(distance(place(v), 6, 0, -5), 2.049f, kPlaceTolerance);
    }
    unsigned long list = 0;
    EXPECT_FALSE(mView.getDisplayList(40, list));
}

// Spins are in degrees. 350 tests a nearly full turn, and 0 leaves the cube square to the axes.
TEST_F(ObjectDrawingTest, Projectile_DrawsASolidCubeOfItsSizeSpunAboutTheDiagonal)
{
    for (int spin : {0, 30, 350}) {
        SCOPED_TRACE(spin);
        projectile shot(1.0f, handle());
        shot.setLocation(2, -1, 0);
        shot.iISpin = spin;

        const Feedback feedback = draw(shot);

        ASSERT_TRUE(feedback.valid);
        // Six faces of two triangles each, and no outline.
        EXPECT_EQ(feedback.count(FeedbackPrimitive::Polygon), 12);
        EXPECT_EQ(feedback.count(FeedbackPrimitive::Line), 0);
        const double angle = spin * M_PI / 180;
        // Each component of the unit vector along (1, 1, 1).
        const double k = 1 / std::sqrt(3.0);
        for (const FeedbackVertex& v : feedback.allVertices()) {
            const ObjectPoint p = place(v);
            // Turning the vertex back about (1, 1, 1) (Rodrigues' formula) must land on a
            // corner at +-0.5.
            const double x = p.x - 2, y = p.y + 1, z = p.z;
            const double c = std::cos(-angle), s = std::sin(-angle);
            // The part of the point along the axis, times (1 - cos). Each component below
            // multiplies it by k once more to point it along the axis again.
            const double along = k * (x + y + z) * (1 - c);
            const double back[3] = {x * c + k * (z - y) * s + k * along,
                                    y * c + k * (x - z) * s + k * along,
                                    z * c + k * (y - x) * s + k * along};
            for (double component : back) {
                // The absolute value accepts any of the cube's eight corners, so the order of
                // drawing is left open.
                EXPECT_NEAR(std::fabs(component), 0.5, 2e-3);
            }
        }
    }
}

// The fragment's corners are kept relative to its own centre, so they are turned first and then
// moved to its location.
TEST_F(ObjectDrawingTest, Fragment_DrawsOneTriangleTurnedAtItsPlace_WithItsNormalAndColour)
{
    fragment piece(1.5f, 1.0f, 0.71f, 0.2f, 40, handle());
    piece.setLocation(-7, 3, 9);
    piece.iQOrientation = turned(0.5f, 1, 0, 1);
    const Matrix4 rotation = rotationOf(piece.iQOrientation);

    const Feedback feedback = draw(piece);

    ASSERT_EQ(feedback.primitives.size(), 1u);
    const FeedbackPrimitive& triangle = feedback.primitives[0];
    ASSERT_EQ(triangle.kind, FeedbackPrimitive::Polygon);
    ASSERT_EQ(triangle.vertices.size(), 3u);
    const GLvector* corners[3] = {&piece.iGlvVertex1, &piece.iGlvVertex2, &piece.iGlvVertex3};
    for (int i = 0; i < 3; i++) {
        const Point4 p =
            transform(rotation, corners[i]->iGlfX, corners[i]->iGlfY, corners[i]->iGlfZ);
        expectPlace(place(triangle.vertices[i]), -7 + p.x, 3 + p.y, 9 + p.z, kPlaceTolerance);
        expectColor(triangle.vertices[i], 1.0f, 0.71f, 0.2f);
    }
    // GL keeps the current normal as it was sent, before the modelview matrix acts on it, so it is
    // compared with the fragment's own normal and not a turned one.
    GLfloat normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_FLOAT_EQ(normal[0], piece.iGlvNormal.iGlfX);
    EXPECT_FLOAT_EQ(normal[1], piece.iGlvNormal.iGlfY);
    EXPECT_FLOAT_EQ(normal[2], piece.iGlvNormal.iGlfZ);
}

// Corners that coincide span no area, so no direction can be computed from them, and normalising a
// zero vector would divide by zero. The fragment must still send some unit normal.
TEST_F(ObjectDrawingTest, FragmentWithoutANormalOfItsOwn_SendsAFiniteUnitNormal)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        GLvector corner;
        GLvector normal;
    };
    const Case cases[] = {
        {"corners together, zero normal", GLvector(1.5f, 0, 0), GLvector(0, 0, 0)},
        {"corners together, undefined normal", GLvector(0, -1.5f, 0), GLvector(nan, nan, nan)},
        {"everything at the centre", GLvector(0, 0, 0), GLvector(nan, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fragment piece(1.5f, 0.75f, 1.0f, 0.5f, 100, handle());
        piece.setLocation(0, 0, 0);
        piece.iGlvVertex1 = piece.iGlvVertex2 = piece.iGlvVertex3 = c.corner;
        piece.iGlvNormal = c.normal;
        // With lighting on, an undefined normal would spread into the vertex colours, which the
        // last loop would then see.
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glShadeModel(GL_SMOOTH);

        const Feedback feedback = draw(piece);

        GLfloat normal[3];
        glGetFloatv(GL_CURRENT_NORMAL, normal);
        for (GLfloat component : normal) {
            EXPECT_TRUE(std::isfinite(component));
        }
        EXPECT_NEAR(
            std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]), 1,
            1e-5);
        for (const FeedbackVertex& v : feedback.allVertices()) {
            EXPECT_TRUE(std::isfinite(v.red) && std::isfinite(v.green) && std::isfinite(v.blue));
        }
    }
}

// Goes through the objects with one shared GL context, where material settings last from one
// object to the next.
TEST_F(ObjectDrawingTest, EachObject_SetsItsMaterialOnBothFaces)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<gameObject> object;
        // False for the ship, which draws unlit: its material is checked by calling
        // setupLighting() directly.
        bool drawSetsIt;
        float emission[4];
        float diffuse[4];
    };
    Case cases[] = {
        {"ship",
         std::make_unique<ship>(2.5f, handle()),
         false,
         {0.5f, 0.5f, 0.5f, 0.5f},
         {1.0f, 0.71f, 0.2f, 1.0f}},
        {"rock",
         std::make_unique<rock>(3.0f, handle()),
         true,
         {0.5f, 0, 0, 1},
         {1.0f, 0.71f, 0.2f, 1.0f}},
        {"shield power-up",
         std::make_unique<shieldThing>(2.0f, handle()),
         true,
         {0, 0, 0.8f, 1},
         {0.2f, 0.2f, 1.0f, 1.0f}},
        {"projectile",
         std::make_unique<projectile>(1.0f, handle()),
         true,
         {0, 0, 1, 0},
         {0, 1, 0, 1}},
        {"fragment",
         std::make_unique<fragment>(1.0f, 0.75f, 1.0f, 0.5f, 100, handle()),
         true,
         {0.75f, 1.0f, 0.5f, 1.0f},
         {0.75f, 1.0f, 0.5f, 1.0f}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites the material with values that no case expects. Without this, the rock could
        // pass on the ship's leftover diffuse colour, as both expect the same one.
        const GLfloat grey[4] = {0.3f, 0.3f, 0.3f, 0.3f};
        for (GLenum property : {GL_SPECULAR, GL_EMISSION, GL_DIFFUSE}) {
            glMaterialfv(GL_FRONT_AND_BACK, property, grey);
        }
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 7);
        c.object->setLocation(0, 0, 0);
        if (c.drawSetsIt) {
            draw(*c.object);
        } else {
            c.object->setupLighting();
        }
        // Reads the faces separately, so an object that set only the front would still show the
        // grey 0.3 on the back.
        for (GLenum face : {GL_FRONT, GL_BACK}) {
            GLfloat specular[4], shininess[4], emission[4], diffuse[4];
            glGetMaterialfv(face, GL_SPECULAR, specular);
            glGetMaterialfv(face, GL_SHININESS, shininess);
            glGetMaterialfv(face, GL_EMISSION, emission);
            glGetMaterialfv(face, GL_DIFFUSE, diffuse);
            for (int i = 0; i < 4; i++) {
                EXPECT_FLOAT_EQ(specular[i], 0.5f);
                EXPECT_FLOAT_EQ(emission[i], c.emission[i]);
                EXPECT_FLOAT_EQ(diffuse[i], c.diffuse[i]);
            }
            // Shininess is a single number, so only the first element is filled.
            EXPECT_FLOAT_EQ(shininess[0], 0.5f);
        }
    }
}
