// A window configuration document as the application opens one, up to the archives its game
// windows are built from and the corner its control panel moves to: whatever the document
// holds, those stay on the screen and carry the application's own arena and key map.

#include "FuzzCheck.h"
#include "app/Documents.h"
#include "app/WindowDocumentLimits.h"
#include "math/quaternion.h"
#include "platform/app/Message.h"
#include "platform/support/DataIO.h"

#include <cmath>
#include <cstdint>

namespace {

// Never followed: they only show whose pointers the archives carry.
ringMaster* const kArena = reinterpret_cast<ringMaster*>(0x1000);
keyMapper* const kKeys = reinterpret_cast<keyMapper*>(0x2000);

const BRect kScreens[] = {BRect(0, 0, 1023, 767), BRect(1920, 100, 2943, 867), BRect(0, 0, 20, 10)};
const BRect kPanelFrame(10, 10, 250, 400);

bool finite(BRect rect)
{
    return std::isfinite(rect.left) && std::isfinite(rect.top) && std::isfinite(rect.right) &&
           std::isfinite(rect.bottom);
}

bool inside(BRect rect, BRect screen)
{
    return rect.left >= screen.left && rect.top >= screen.top && rect.right <= screen.right &&
           rect.bottom <= screen.bottom;
}

void checkView(BMessage& view, BRect screen)
{
    for (const char* name : {"Bounds", "iBrLastBounds"}) {
        BRect rect;
        if (view.FindRect(name, &rect) == B_OK)
            FUZZ_CHECK(finite(rect) && rect.Width() <= screen.Width() &&
                           rect.Height() <= screen.Height(),
                       "a view's rectangle fits the screen");
    }
    // The point of view as the rebuilt view reads it.
    BMessage pointOfView;
    if (view.FindMessage("lBmQuaternion", &pointOfView) == B_OK) {
        quaternion turned(&pointOfView);
        double length =
            std::sqrt(double(turned.iFQ) * turned.iFQ + double(turned.iFX) * turned.iFX +
                      double(turned.iFY) * turned.iFY + double(turned.iFZ) * turned.iFZ);
        FUZZ_CHECK(std::isfinite(length) && std::fabs(length - 1) <= 1e-3,
                   "a view's point of view is a unit quaternion");
    }
    // The window adds its key map to the view's archive, as the view finds it.
    view.AddPointer("keyMapper", kKeys);
    void* keys = nullptr;
    FUZZ_CHECK(view.FindPointer("keyMapper", &keys) == B_OK && keys == kKeys,
               "a view reads the window's key map");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BMemoryIO file(static_cast<const void*>(data), size);
    BMessage document;
    // Only a message of the layout's code is opened as one.
    if (readDocument(&file, &document) != documentRefusal::kNone ||
        windowConfigRefusal(document) != documentRefusal::kNone)
        return 0;

    for (BRect screen : kScreens) {
        std::vector<BMessage> archives = windowArchivesToOpen(document, screen, kArena, kKeys);
        FUZZ_CHECK(archives.size() <= static_cast<size_t>(kMaxDocumentWindows),
                   "a document opens a bounded number of windows");
        for (BMessage& archive : archives) {
            void* arena = nullptr;
            void* keys = nullptr;
            FUZZ_CHECK(archive.FindPointer("ringMaster", &arena) == B_OK && arena == kArena,
                       "a window draws the application's arena");
            FUZZ_CHECK(archive.FindPointer("keyMapper", &keys) == B_OK && keys == kKeys,
                       "a window reads the application's key map");
            BRect frame;
            if (archive.FindRect("Frame", &frame) == B_OK)
                FUZZ_CHECK(finite(frame) && frame.IsValid() && inside(frame, screen),
                           "a window's frame lies on the screen");
            BMessage view;
            if (archive.FindMessage("iZv", &view) == B_OK)
                checkView(view, screen);
        }
        BPoint corner;
        if (documentPanelCorner(document, kPanelFrame, screen, &corner)) {
            BRect moved(corner.x, corner.y, corner.x + kPanelFrame.Width(),
                        corner.y + kPanelFrame.Height());
            FUZZ_CHECK(std::isfinite(corner.x) && std::isfinite(corner.y),
                       "the panel's corner is a place");
            if (kPanelFrame.Width() <= screen.Width() && kPanelFrame.Height() <= screen.Height())
                FUZZ_CHECK(inside(moved, screen), "the panel lies on the screen");
        }
    }
    return 0;
}
