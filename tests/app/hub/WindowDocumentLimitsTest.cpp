// What a window configuration document may ask of the screen.
#include "app/WindowDocumentLimits.h"

#include "math/quaternion.h"
#include "platform/app/Message.h"
#include "protocol/MessageCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Checks how frames, view bounds, points of view and panel corners from a document are brought
// within limits before windows are built from them. boundedWindowFrame and boundedPanelCorner are
// tried with plain numbers; boundWindowArchive gets nested archives from windowArchive and changes
// them in place; windowArchivesToOpen gets a whole document and returns the archives to open.
// viewOf takes the view out again for the checks. The tables mix usable values, which must
// survive, with infinite, missing or misplaced ones.
const BRect kScreen(0, 0, 1023, 767);
const float kInfinity = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

bool inside(BRect frame, BRect screen)
{
    return frame.left >= screen.left && frame.top >= screen.top && frame.right <= screen.right &&
           frame.bottom <= screen.bottom;
}

void expectRect(BRect expected, BRect actual)
{
    EXPECT_FLOAT_EQ(expected.left, actual.left);
    EXPECT_FLOAT_EQ(expected.top, actual.top);
    EXPECT_FLOAT_EQ(expected.right, actual.right);
    EXPECT_FLOAT_EQ(expected.bottom, actual.bottom);
}

TEST(WindowDocumentLimits, Frames_KeptWholeOnTheScreen)
{
    struct Case
    {
        const char* what;
        BRect frame;
        BRect expected;
    };
    // Position gives way before size: a frame 350 wide at 3000 gets left 1023 - 350 = 673, and its
    // top becomes 767 - 350 = 417. A frame larger than the screen is cut, each axis on its own:
    // 5000 by 200 becomes 1023 by 200 with its top still at 100. Frames that are inverted or not
    // finite give nothing to move, so a fixed frame replaces them.
    const Case cases[] = {
        {"on the screen: unchanged", BRect(200, 50, 550, 400), BRect(200, 50, 550, 400)},
        {"negative corner: moved to the edge", BRect(-5000, -300, -4650, 50),
         BRect(0, 0, 350, 350)},
        {"off the far side: moved back", BRect(3000, 2000, 3350, 2350), BRect(673, 417, 1023, 767)},
        {"enormous: the screen's size", BRect(-1e30f, -1e30f, 1e30f, 1e30f), kScreen},
        {"wider than the screen, near the middle", BRect(100, 100, 5100, 300),
         BRect(0, 100, 1023, 300)},
        {"tiny: the smallest side", BRect(10, 10, 11, 11),
         BRect(10, 10, 10 + kMinDocumentWindowSide, 10 + kMinDocumentWindowSide)},
        {"inverted: the new window's", BRect(550, 400, 200, 50), kDocumentFallbackFrame},
        {"infinite: the new window's", BRect(0, 0, kInfinity, 400), kDocumentFallbackFrame},
        {"not a number: the new window's", BRect(kNaN, 50, 550, 400), kDocumentFallbackFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BRect bounded = boundedWindowFrame(c.frame, kScreen);
        expectRect(c.expected, bounded);
        EXPECT_TRUE(inside(bounded, kScreen));
    }
}

TEST(WindowDocumentLimits, ScreenWithAnOffset_FramesLandOnIt)
{
    // The corner moves to the screen's own left and top, not to 0, 0, and the size stays: 1920 +
    // 350 = 2270 and 100 + 350 = 450.
    const BRect screen(1920, 100, 2943, 867);
    BRect bounded = boundedWindowFrame(BRect(0, 0, 350, 350), screen);
    expectRect(BRect(1920, 100, 2270, 450), bounded);
}

// Nests the messages as a saved window does: point of view in view, view in window. AddMessage
// stores a copy, so each inner message is filled before it is added.
BMessage windowArchive(BRect frame, BRect viewBounds, float q, float x, float y, float z)
{
    BMessage pointOfView;
    pointOfView.AddString("class", "quaternion");
    pointOfView.AddFloat("iFQ", q);
    pointOfView.AddFloat("iFX", x);
    pointOfView.AddFloat("iFY", y);
    pointOfView.AddFloat("iFZ", z);
    BMessage view;
    view.AddString("class", "zuffView");
    view.AddRect("Bounds", viewBounds);
    view.AddBool("iBGlobalView", true);
    view.AddRect("iBrLastBounds", viewBounds);
    view.AddMessage("lBmQuaternion", &pointOfView);
    BMessage archive;
    archive.AddString("class", "zuffWindow");
    archive.AddRect("Frame", frame);
    archive.AddString("Title", "Quellorbs!");
    archive.AddMessage("iZv", &view);
    return archive;
}

// Returns a copy, so a changed view has to be put back with ReplaceMessage. Without an "iZv" field
// the result is an empty message.
BMessage viewOf(const BMessage& archive)
{
    BMessage view;
    archive.FindMessage("iZv", &view);
    return view;
}

TEST(WindowDocumentLimits, SavedWindow_ArchiveUnchangedByteForByte)
{
    // The squares of the four parts add up to about 0.99982, a length of about 0.9999. So near to
    // one they must not be rescaled, or the bytes would differ.
    BMessage archive =
        windowArchive(BRect(200, 50, 550, 400), BRect(0, 0, 350, 350), 0.9998f, 0, 0.0149994f, 0);
    BMessage before = archive;
    boundWindowArchive(&archive, kScreen);
    ASSERT_EQ(before.FlattenedSize(), archive.FlattenedSize());
    std::string a(static_cast<size_t>(before.FlattenedSize()), '\0');
    std::string b(a.size(), '\0');
    before.Flatten(a.data(), static_cast<ssize_t>(a.size()));
    archive.Flatten(b.data(), static_cast<ssize_t>(b.size()));
    EXPECT_EQ(a, b);
}

TEST(WindowDocumentLimits, HostileViewFields_ReplacedByUsableOnes)
{
    struct Case
    {
        const char* what;
        BRect viewBounds;
        float q, x, y, z;
        // True when the point of view has a direction to keep and is only scaled: 0, 0, 300, 400
        // has length 500 and must come down to one. False when the field must be gone.
        bool keepsPointOfView;
    };
    const Case cases[] = {
        {"infinite bounds", BRect(0, 0, kInfinity, 350), 1, 0, 0, 0, true},
        {"enormous bounds", BRect(0, 0, 1e9f, 1e9f), 1, 0, 0, 0, true},
        {"point of view not a number", BRect(0, 0, 350, 350), kNaN, 0, 0, 0, false},
        {"infinite point of view", BRect(0, 0, 350, 350), 1, kInfinity, 0, 0, false},
        {"point of view without length", BRect(0, 0, 350, 350), 0, 0, 0, 0, false},
        {"point of view far from unit length", BRect(0, 0, 350, 350), 0, 0, 300, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BMessage archive =
            windowArchive(BRect(-100, 50, 250, 400), c.viewBounds, c.q, c.x, c.y, c.z);
        boundWindowArchive(&archive, kScreen);

        BRect frame;
        ASSERT_EQ(B_OK, archive.FindRect("Frame", &frame));
        // The frame is 350 wide from -100, so it moves right by 100 and keeps its size whatever
        // the view fields hold.
        expectRect(BRect(0, 50, 350, 400), frame);
        BMessage view = viewOf(archive);
        for (const char* name : {"Bounds", "iBrLastBounds"}) {
            BRect bounds;
            ASSERT_EQ(B_OK, view.FindRect(name, &bounds));
            EXPECT_TRUE(std::isfinite(bounds.right) && bounds.Width() <= kScreen.Width()) << name;
        }
        BMessage pointOfView;
        ASSERT_EQ(c.keepsPointOfView, view.FindMessage("lBmQuaternion", &pointOfView) == B_OK);
        if (c.keepsPointOfView) {
            float part[4];
            double square = 0;
            const char* names[] = {"iFQ", "iFX", "iFY", "iFZ"};
            for (int i = 0; i < 4; i++) {
                ASSERT_EQ(B_OK, pointOfView.FindFloat(names[i], &part[i]));
                square += part[i] * part[i];
            }
            EXPECT_NEAR(1.0, square, 1e-4);
        }
    }
}

TEST(WindowDocumentLimits, MissingFrame_StaysMissing)
{
    BMessage archive = windowArchive(BRect(0, 0, 1, 1), BRect(0, 0, 350, 350), 1, 0, 0, 0);
    archive.RemoveName("Frame");
    // A frame is bounded only where there is one; none is made up for a window without it.
    boundWindowArchive(&archive, kScreen);
    EXPECT_FALSE(archive.HasRect("Frame"));
}

// Fields a document may hold that a bounded window read wrongly: parts of the point of view
// that the view's quaternion fills in itself, and pointers of the document's own that the
// window would take before the application's.
TEST(WindowDocumentLimits, DocumentWithStrayFields_WindowsGetTheApplicationsPointersAndAUnitView)
{
    struct Case
    {
        const char* what;
        std::function<void(BMessage& window, BMessage& view, BMessage& pointOfView)> damage;
    };
    // An address unlike the arena's and the key map's below, so a stray pointer that gets through
    // shows in the comparison. None of the three points to an object, so they may only be
    // compared.
    void* const straw = reinterpret_cast<void*>(0xdead0);
    const Case cases[] = {
        {"real part missing, imaginary part short",
         [](BMessage&, BMessage&, BMessage& p) {
             p.RemoveName("iFQ");
             p.ReplaceFloat("iFY", 0.03f);
         }},
        {"real part missing beside a unit imaginary part",
         [](BMessage&, BMessage&, BMessage& p) {
             p.RemoveName("iFQ");
             p.ReplaceFloat("iFY", 1);
         }},
        {"real part an integer, imaginary part long",
         [](BMessage&, BMessage&, BMessage& p) {
             // The name is removed first because a BMessage field holds values of a single type,
             // and the integer could not join the float.
             p.RemoveName("iFQ");
             p.AddInt32("iFQ", 1);
             p.ReplaceFloat("iFX", 5);
         }},
        {"only a long real part",
         [](BMessage&, BMessage&, BMessage& p) {
             for (const char* name : {"iFX", "iFY", "iFZ"})
                 p.RemoveName(name);
             p.ReplaceFloat("iFQ", 40);
         }},
        {"window with an arena pointer of its own",
         [&](BMessage& w, BMessage&, BMessage&) { w.AddPointer("ringMaster", straw); }},
        {"window with a key map pointer of its own",
         [&](BMessage& w, BMessage&, BMessage&) { w.AddPointer("keyMapper", straw); }},
        {"window naming its key map with a number",
         [](BMessage& w, BMessage&, BMessage&) { w.AddInt32("keyMapper", 7); }},
        {"view with a key map pointer of its own",
         [&](BMessage&, BMessage& v, BMessage&) { v.AddPointer("keyMapper", straw); }},
    };
    ringMaster* const arena = reinterpret_cast<ringMaster*>(0x1000);
    keyMapper* const keys = reinterpret_cast<keyMapper*>(0x2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BMessage window =
            windowArchive(BRect(200, 50, 550, 400), BRect(0, 0, 350, 350), 1, 0, 0, 0);
        BMessage view = viewOf(window);
        BMessage pointOfView;
        view.FindMessage("lBmQuaternion", &pointOfView);
        c.damage(window, view, pointOfView);
        // From the inside out: the window takes a copy of the view, so the view must already hold
        // the damaged point of view.
        view.ReplaceMessage("lBmQuaternion", &pointOfView);
        window.ReplaceMessage("iZv", &view);
        BMessage document(kMsgWindowConfig);
        document.AddMessage("zuffWindow", &window);

        std::vector<BMessage> archives = windowArchivesToOpen(document, kScreen, arena, keys);
        // Not an ASSERT, so that the remaining cases still run; the reads below need an archive to
        // look at.
        if (archives.size() != 1) {
            ADD_FAILURE() << archives.size() << " windows";
            continue;
        }
        // As the window and its view read them.
        void* windowArena = nullptr;
        void* windowKeys = nullptr;
        void* viewKeys = nullptr;
        archives[0].FindPointer("ringMaster", &windowArena);
        archives[0].FindPointer("keyMapper", &windowKeys);
        BMessage built = viewOf(archives[0]);
        // Adding puts this pointer behind one already under the name, while FindPointer returns
        // the first. A key map pointer left over from the document would therefore win here.
        built.AddPointer("keyMapper", windowKeys);
        built.FindPointer("keyMapper", &viewKeys);
        EXPECT_EQ(static_cast<void*>(arena), windowArena);
        EXPECT_EQ(static_cast<void*>(keys), windowKeys);
        EXPECT_EQ(static_cast<void*>(keys), viewKeys);
        BMessage turned;
        if (built.FindMessage("lBmQuaternion", &turned) == B_OK) {
            // Measured on the quaternion built from the message, so parts that the constructor
            // fills in for missing fields count too.
            quaternion q(&turned);
            double square = q.iFQ * q.iFQ + q.iFX * q.iFX + q.iFY * q.iFY + q.iFZ * q.iFZ;
            EXPECT_NEAR(1.0, std::sqrt(square), 1e-3);
        }
    }
}

TEST(WindowDocumentLimits, PanelCorners_KeepThePanelOnTheScreen)
{
    const BRect panel(10, 10, 145, 300); // 135 by 290
    struct Case
    {
        const char* what;
        BPoint corner;
        BPoint expected;
    };
    // The far corner is limited by the panel's size: 1023 - 135 = 888 for x, and 0 for y. The axes
    // are independent, so a NaN x takes the panel's 10 while y keeps its 20.
    const Case cases[] = {
        {"on the screen", BPoint(14, 40), BPoint(14, 40)},
        {"far off", BPoint(2147483647.0f, -2147483648.0f), BPoint(888, 0)},
        {"not a number keeps the panel's", BPoint(kNaN, 20), BPoint(10, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BPoint bounded = boundedPanelCorner(c.corner, panel, kScreen);
        EXPECT_FLOAT_EQ(c.expected.x, bounded.x);
        EXPECT_FLOAT_EQ(c.expected.y, bounded.y);
    }
}

} // namespace
