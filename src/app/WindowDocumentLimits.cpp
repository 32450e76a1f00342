#include "app/WindowDocumentLimits.h"

#include "platform/app/Message.h"

#include <algorithm>
#include <cmath>

namespace {

bool finite(BRect rect)
{
    return std::isfinite(rect.left) && std::isfinite(rect.top) && std::isfinite(rect.right) &&
           std::isfinite(rect.bottom);
}

// The least move along one axis that puts [start, start + length] inside [low, high].
float boundedStart(float start, float length, float low, float high)
{
    return std::max(low, std::min(start, high - length));
}

float boundedSide(float side, float screenSide)
{
    float largest = std::max(screenSide, 0.0f);
    return std::min(std::max(side, std::min(kMinDocumentWindowSide, largest)), largest);
}

// A view rectangle the rebuilt view can use, or the window's bounds in its place.
void boundViewRect(BMessage& view, const char* name, BRect screen, BRect windowBounds)
{
    BRect rect;
    if (view.FindRect(name, &rect) != B_OK)
        return;
    if (!finite(rect) || rect.Width() > screen.Width() || rect.Height() > screen.Height())
        view.ReplaceRect(name, windowBounds);
}

void boundPointOfView(BMessage& view)
{
    BMessage pointOfView;
    if (view.FindMessage("lBmQuaternion", &pointOfView) != B_OK)
        return;
    static const char* const kParts[] = {"iFQ", "iFX", "iFY", "iFZ"};
    // A part that is missing, or not a float, keeps the value the view's quaternion starts
    // with, so it counts with that value here too.
    float part[4] = {1, 0, 0, 0};
    double square = 0;
    bool usable = true;
    for (int i = 0; i < 4; i++) {
        pointOfView.FindFloat(kParts[i], &part[i]);
        usable = usable && std::isfinite(part[i]);
        square += static_cast<double>(part[i]) * part[i];
    }
    double length = std::sqrt(square);
    if (!usable || !std::isfinite(length) || length < 1e-6) {
        view.RemoveName("lBmQuaternion");
        return;
    }
    // A saved view's own quaternion is a unit one to within rounding, and stays as it was.
    if (std::fabs(length - 1) <= 1e-3)
        return;
    // Every part is written, also one that was missing or of another type.
    for (int i = 0; i < 4; i++) {
        float unit = static_cast<float>(part[i] / length);
        if (pointOfView.ReplaceFloat(kParts[i], unit) != B_OK) {
            pointOfView.RemoveName(kParts[i]);
            pointOfView.AddFloat(kParts[i], unit);
        }
    }
    view.ReplaceMessage("lBmQuaternion", &pointOfView);
}

} // namespace

BRect boundedWindowFrame(BRect frame, BRect screen)
{
    if (!finite(frame) || !frame.IsValid())
        frame = kDocumentFallbackFrame;
    float width = boundedSide(frame.Width(), screen.Width());
    float height = boundedSide(frame.Height(), screen.Height());
    float left = boundedStart(frame.left, width, screen.left, screen.right);
    float top = boundedStart(frame.top, height, screen.top, screen.bottom);
    return BRect(left, top, left + width, top + height);
}

void boundWindowArchive(BMessage* archive, BRect screen)
{
    if (archive == nullptr)
        return;
    // A pointer read from a file points nowhere, and the window and its view would take one
    // stored here before the one the loader and the window add after it.
    archive->RemoveName("ringMaster");
    archive->RemoveName("keyMapper");
    BRect windowBounds(0, 0, -1, -1);
    BRect frame;
    if (archive->FindRect("Frame", &frame) == B_OK) {
        frame = boundedWindowFrame(frame, screen);
        archive->ReplaceRect("Frame", frame);
        windowBounds = BRect(0, 0, frame.Width(), frame.Height());
    }
    BMessage view;
    if (archive->FindMessage("iZv", &view) != B_OK)
        return;
    view.RemoveName("keyMapper");
    boundViewRect(view, "Bounds", screen, windowBounds);
    boundViewRect(view, "iBrLastBounds", screen, windowBounds);
    boundPointOfView(view);
    archive->ReplaceMessage("iZv", &view);
}

BPoint boundedPanelCorner(BPoint corner, BRect panelFrame, BRect screen)
{
    float x = std::isfinite(corner.x) ? corner.x : panelFrame.left;
    float y = std::isfinite(corner.y) ? corner.y : panelFrame.top;
    float width = finite(panelFrame) && panelFrame.IsValid() ? panelFrame.Width() : 0;
    float height = finite(panelFrame) && panelFrame.IsValid() ? panelFrame.Height() : 0;
    return BPoint(boundedStart(x, std::min(width, screen.Width()), screen.left, screen.right),
                  boundedStart(y, std::min(height, screen.Height()), screen.top, screen.bottom));
}

std::vector<BMessage> windowArchivesToOpen(const BMessage& document, BRect screen,
                                           ringMaster* arena, keyMapper* keys)
{
    std::vector<BMessage> archives;
    BMessage archive;
    for (int32 i = 0;
         i < kMaxDocumentWindows && document.FindMessage("zuffWindow", i, &archive) == B_OK; i++) {
        boundWindowArchive(&archive, screen);
        archive.AddPointer("ringMaster", arena);
        archive.AddPointer("keyMapper", keys);
        archives.push_back(archive);
    }
    return archives;
}

bool documentPanelCorner(const BMessage& document, BRect panelFrame, BRect screen, BPoint* corner)
{
    int32 x = 0;
    int32 y = 0;
    if (document.FindInt32("zuffControlWindowX", &x) != B_OK ||
        document.FindInt32("zuffControlWindowY", &y) != B_OK)
        return false;
    *corner = boundedPanelCorner(BPoint(static_cast<float>(x), static_cast<float>(y)), panelFrame,
                                 screen);
    return true;
}
