#include "ArenaBuilder.h"
#include "DrawingFixture.h"
#include "Matrices.h"

#include "graphics/arenaLight.h"
#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"
#include "world/NewGame.h"
#include "world/fragment.h"
#include "world/projectile.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <GL/glu.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace {

class ArenaDrawingTest : public DrawingFixture
{
protected:
    // Puts the object into play in the test's arena, which owns it from now on.
    template <class Object> Object* add(Object* object) { return putInPlay(*mArena, object); }

    ship* addShipAtCentre() { return putShipAtCentre(*mArena, handle()); }
};

void expectMatrixNear(const Matrix4& actual, const Matrix4& expected)
{
    for (int i = 0; i < 16; i++) {
        // The tolerance grows with the expected value: 0.0001 for an element of 0, about 0.007 for
        // the camera's -70.
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f * (1 + std::fabs(expected.m[i])))
            << "element " << i;
    }
}

// The fixed camera 70 out on -z, looking at the centre with +y up, which mirrors x.
Matrix4 outsideCamera()
{
    // Elements are stored by columns, so m[14] is the shift along z. A point (x, y, z) becomes
    // (-x, y, -z - 70): the centre lands 70 in front of the eye, and the corner (25, 25, 25) at
    // (-25, 25, -95).
    Matrix4 camera = Matrix4::identity();
    camera.m[0] = -1;
    camera.m[10] = -1;
    camera.m[14] = -70;
    return camera;
}

} // namespace

TEST_F(ArenaDrawingTest, DrawObjectsOfEmptyArena_ClearsAndDrawsTheWhiteBoxUnlit)
{
    // Fills the picture with red and then sets the clear colour back to black, so that a drawing
    // that does not clear leaves red behind.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    // Lighting on and a colour other than white: the box has to set its own colour and draw unlit,
    // and lighting has to be on again afterwards.
    glEnable(GL_LIGHTING);
    glColor3f(0.2f, 0.3f, 0.4f);

    const Feedback feedback = captureFeedback([&] { mArena->drawObjects(mView); });

    ASSERT_TRUE(feedback.valid);
    // Six faces of four edges each, drawn as six closed loops, so every edge of the box appears
    // twice.
    EXPECT_EQ(feedback.count(FeedbackPrimitive::Line), 24);
    EXPECT_EQ(feedback.primitives.size(), 24u);
    EXPECT_EQ(feedback.lineLoops().size(), 6u);
    for (const FeedbackVertex& v : feedback.allVertices()) {
        const ObjectPoint p = place(v);
        for (float c : {p.x, p.y, p.z}) {
            EXPECT_NEAR(std::fabs(c), 25, kPlaceTolerance);
        }
        EXPECT_FLOAT_EQ(v.red, 1);
        EXPECT_FLOAT_EQ(v.green, 1);
        EXPECT_FLOAT_EQ(v.blue, 1);
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    // Drawn for real, the red is gone and only the outline of the box is left.
    mArena->drawObjects(mView);
    // Feedback writes no pixels, so the drawing just above is the one that clears the red. Any red
    // left would count as not black and take the total far over the limit of four picture widths.
    const int lit = mGL.pixelsOtherThan(0, 0, 0);
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 4 * mGL.width());
}

TEST_F(ArenaDrawingTest, DrawObjects_DrawsEveryObjectAfterTheBoxInListOrder)
{
    rock* stone = add(new rock(4.2f, handle()));
    stone->setLocation(5, 5, 5);
    projectile* shot = add(new projectile(1.0f, handle()));
    shot->setLocation(-5, 0, 0);
    fragment* piece = add(new fragment(1.0f, 1.0f, 0.71f, 0.2f, 40, handle()));
    piece->setLocation(0, -8, 0);
    addShipAtCentre();

    const Feedback feedback = captureFeedback([&] { mArena->drawObjects(mView); });

    ASSERT_TRUE(feedback.valid);
    struct Run
    {
        FeedbackPrimitive::Kind kind;
        size_t count;
    };
    // Box, rock (80 triangles at size 4.2), shot (six quads as twelve triangles), fragment,
    // then the ship's marker and hull.
    const Run runs[] = {{FeedbackPrimitive::Line, 24},
                        {FeedbackPrimitive::Polygon, 80 + 12 + 1},
                        {FeedbackPrimitive::Line, 24 + 18}};
    // Runs on across all three runs, so the last check after the loop also fails on extra
    // primitives: 24 + 93 + 42 = 159.
    size_t at = 0;
    for (const Run& run : runs) {
        for (size_t i = 0; i < run.count; i++, at++) {
            ASSERT_LT(at, feedback.primitives.size());
            EXPECT_EQ(feedback.primitives[at].kind, run.kind) << "primitive " << at;
        }
    }
    EXPECT_EQ(at, feedback.primitives.size());
    // The shot's cube sits around its own place, after the rock's sphere.
    for (size_t i = 24 + 80; i < 24 + 80 + 12; i++) {
        for (const FeedbackVertex& v : feedback.primitives[i].vertices) {
            // The corners of a cube with side 1 are sqrt(3) / 2, about 0.87, from its centre.
            // Kinds alone cannot tell the rock's polygons from the shot's; this distance can.
            EXPECT_NEAR(distance(place(v), -5, 0, 0), std::sqrt(3.0f) / 2, kPlaceTolerance);
        }
    }
}

TEST_F(ArenaDrawingTest, Projection_LoadsTheLensOfTheFramesAspectAndTheCameraOfTheView)
{
    struct Case
    {
        const char* name;
        bool withShip;
        bool globalView;
        BRect frame;
        float halfWidth, halfHeight;
        double near;
    };
    // Half width and half height always add up to 0.875 when riding and to 10 from outside, split
    // like the frame's sides. 300 by 100 gives 7.5 and 2.5; the last frame is 100 by 400 and gives
    // 2 and 8. Its offset of (10, 20) must not matter.
    const Case cases[] = {
        {"riding, wide frame", true, false, BRect(0, 0, 300, 100), 0.65625f, 0.21875f, 0.35},
        {"riding, square frame", true, false, BRect(0, 0, 255, 255), 0.4375f, 0.4375f, 0.35},
        {"global view asked for", true, true, BRect(0, 0, 300, 100), 7.5f, 2.5f, 10},
        {"no viewpoint", false, false, BRect(10, 20, 110, 420), 2, 8, 10},
    };
    const quaternion pointOfView(0.9f, 0.1f, 0.3f, -0.2f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete mArena;
        mArena = new ringMaster(handle());
        ship* craft = nullptr;
        if (c.withShip) {
            craft = addShipAtCentre();
            craft->setLocation(3, -4, 6);
            craft->iQOrientation = quaternion(0.8f, 0.2f, -0.5f, 0.1f).normalized();
            craft->updateDirectionVectors();
        }
        glMatrixMode(GL_MODELVIEW);
        // Leaves a shift in the modelview matrix. In the cases seen from outside, only projection
        // can clear it before the identity check below.
        glTranslatef(1, 2, 3);

        mArena->projection(pointOfView, c.frame, c.globalView);

        Matrix4 camera = outsideCamera();
        if (c.withShip && !c.globalView) {
            // The riding camera is measured, not calculated: the ship applies it to an identity
            // matrix, which is read back and then cleared again.
            glLoadIdentity();
            craft->pointCamera(pointOfView);
            camera = Matrix4::current(GL_MODELVIEW_MATRIX);
            glLoadIdentity();
        }
        const Matrix4 lens =
            Matrix4::frustum(-c.halfWidth, c.halfWidth, -c.halfHeight, c.halfHeight, c.near, 200);
        // The camera is part of the projection matrix and acts on a point before the lens does,
        // which leaves the modelview matrix free for placing objects.
        expectMatrixNear(Matrix4::current(GL_PROJECTION_MATRIX), lens * camera);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        expectMatrixNear(Matrix4::current(GL_MODELVIEW_MATRIX), Matrix4::identity());
    }
}

TEST_F(ArenaDrawingTest, EnableLighting_ShinesLightZeroFromAbove)
{
    glDisable(GL_LIGHTING);
    mArena->enableLighting();

    GLfloat position[4], specular[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    // The last element, 0, makes this a direction and not a place: the light comes straight down
    // from +y. OpenGL returns it in eye coordinates, after the modelview matrix in force when it
    // was set.
    const GLfloat expectedPosition[4] = {0, 10, 0, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(position[i], expectedPosition[i]);
        EXPECT_FLOAT_EQ(specular[i], 0.1f);
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
}

TEST_F(ArenaDrawingTest, ViewDrawingAFrame_ShowsARockAheadOfTheShipOnScreen)
{
    for (bool global : {false, true}) {
        SCOPED_TRACE(global ? "global view" : "riding view");
        int lit[2] = {0, 0};
        // The same scene is drawn without and with the rock, so the difference in lit pixels is
        // the rock's own share and not the ship's or the box's.
        for (int withRock = 0; withRock < 2; withRock++) {
            delete mArena;
            mArena = new ringMaster(handle());
            addShipAtCentre();
            if (withRock) {
                add(new rock(3.0f, handle()))->setLocation(0, 0, 10);
            }
            zuffView view;
            // A BRect includes its right and bottom edges, hence the size less one.
            view.setUpGL(BRect(0, 0, mGL.width() - 1, mGL.height() - 1));
            view.resizeViewport(mGL.width() - 1, mGL.height() - 1);
            view.iBGlobalView = global;

            view.drawFrame(*mArena);

            lit[withRock] = mGL.pixelsOtherThan(0, 0, 0);
        }
        EXPECT_GT(lit[0], 0);
        // The rock is 10 from the riding ship but 80 from the outside camera, so it covers far
        // fewer pixels in the global view and gets a lower limit.
        EXPECT_GT(lit[1] - lit[0], global ? 100 : 2000);
    }
}

// The view culls the faces that turn away from its camera: the solids are closed and say
// which way their faces run, and a piece of a broken rock shows both its faces. A frame so
// shows what it shows with every face drawn, for each kind of object turned every way, in
// both views.
TEST_F(ArenaDrawingTest, FacesTurnedAwayCulled_TheFrameShowsWhatEveryFaceDrawnShows)
{
    struct Case
    {
        const char* what;
        std::function<gameObject*(ringMaster**)> make;
    };
    const Case cases[] = {
        {"rock from the view's list", [](ringMaster** h) { return new rock(4.2f, h); }},
        {"rock of two subdivisions", [](ringMaster** h) { return new rock(8.0f, h); }},
        {"shield power-up", [](ringMaster** h) { return new shieldThing(2.5f, h); }},
        {"shot", [](ringMaster** h) { return new projectile(3.0f, h); }},
        {"piece of a rock",
         [](ringMaster** h) { return new fragment(4.0f, 1.0f, 0.71f, 0.2f, 40, h); }},
    };
    const quaternion turns[] = {quaternion(1, 0, 0, 0), turned(1.3f, 0, 1, 0),
                                turned(3.1f, 1, 0, 0), turned(2.2f, 0.3f, -1, 0.6f)};
    for (const Case& c : cases) {
        for (bool global : {false, true}) {
            for (size_t t = 0; t < std::size(turns); t++) {
                SCOPED_TRACE(std::string(c.what) + (global ? ", global view" : ", riding view") +
                             ", turn " + std::to_string(t));
                delete mArena;
                mArena = new ringMaster(handle());
                addShipAtCentre();
                gameObject* object = add(c.make(handle()));
                object->setLocation(1.5f, -1, 11);
                object->iQOrientation = turns[t];
                zuffView view;
                view.setUpGL(BRect(0, 0, mGL.width() - 1, mGL.height() - 1));
                view.resizeViewport(mGL.width() - 1, mGL.height() - 1);
                view.iBGlobalView = global;

                view.drawFrame(*mArena);
                const std::vector<uint32_t> culled = mGL.topDownPixels();
                EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                mArena->projection(view.iQPointOfView, view.iBrLastBounds, view.iBGlobalView);
                mArena->drawObjects(view);
                const std::vector<uint32_t> everyFace = mGL.topDownPixels();

                ASSERT_EQ(culled.size(), everyFace.size());
                size_t differing = 0;
                size_t objectPixels = 0;
                for (size_t i = 0; i < culled.size(); i++) {
                    differing += culled[i] != everyFace[i];
                    objectPixels += culled[i] != 0 && culled[i] != 0xffffff;
                }
                // Only where a pixel's centre lies on the edge of the outline may the face
                // turned away have covered it alone.
                EXPECT_LE(differing, objectPixels / 500);
                EXPECT_GT(objectPixels, global ? 20u : 500u) << "the object is in sight";
            }
        }
    }
}

// Seen from outside, every other player's ship is drawn in that player's colour and this
// game's own in the colour of a game alone, whether the players were told or not yet.
TEST_F(ArenaDrawingTest, TogetherArena_OtherPlayersShipsInTheirColours_TheOwnAsAlone)
{
    ringMaster* live = nullptr;
    std::unique_ptr<ringMaster> arena(newTogetherArena(&live, 0, 4, 2));
    live = arena.get();
    mView.iBGlobalView = true;
    mView.resizeViewport(static_cast<float>(mGL.width() - 1), static_cast<float>(mGL.height() - 1));
    for (bool told : {false, true}) {
        SCOPED_TRACE(told ? "told the players" : "not told yet");
        if (told) {
            BMessage players(kMsgTogetherDisplay);
            for (const char* name : {"Ada", "Bob", "Cy", "Dee"})
                players.AddString("names", name);
            players.AddInt32("local", 2);
            mView.setTogether(players);
        }
        const Feedback feedback = captureFeedback([&] { mView.drawFrame(*arena); });
        ASSERT_TRUE(feedback.valid);
        // Vertices by colour, in hundredths.
        std::map<std::tuple<int, int, int>, int> vertices;
        for (const FeedbackVertex& v : feedback.allVertices())
            vertices[std::make_tuple(static_cast<int>(std::lround(v.red * 100)),
                                     static_cast<int>(std::lround(v.green * 100)),
                                     static_cast<int>(std::lround(v.blue * 100)))]++;
        auto count = [&](int red, int green, int blue) {
            return vertices[std::make_tuple(red, green, blue)];
        };
        // A hull is 18 lines, two vertices each.
        const int hull = 2 * 18;
        EXPECT_EQ(count(75, 100, 50), hull) << "the own ship, as in a game alone";
        EXPECT_EQ(count(20, 85, 100), hull) << "player 0's sky blue";
        EXPECT_EQ(count(100, 35, 90), hull) << "player 1's magenta";
        EXPECT_EQ(count(55, 55, 100), hull) << "player 3's periwinkle";
    }
}
