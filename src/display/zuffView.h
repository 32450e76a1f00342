#pragma once

// The game view's drawing state and its GL steps: what the shapes and the arena's drawing
// take from the view being drawn, the one-time GL set-up, the viewport and one frame of an
// arena copy. Every GL step here runs with the view's GL context current, in the view's
// thread; the window view that owns the context, paces the frames and turns the point of
// view builds on this class.

#include "math/quaternion.h"
#include "platform/Rect.h"
#include "platform/SupportDefs.h"

class BMessage;
class ringMaster;

class zuffView
{
public:
    // Entries of the display-list table, one per size key (a size in twentieths).
    static const unsigned int kDisplayListCount = 2500;

    // Looking straight ahead from the viewed object, bounds unknown, no display lists.
    zuffView();
    zuffView(const zuffView&) = delete;
    zuffView& operator=(const zuffView&) = delete;
    virtual ~zuffView() = default;

    // The one-time set-up of a fresh context: flat shading, the arena's light, the clear
    // colour bgColor, white, the viewport of the bounds, depth test, identity model-view.
    void setUpGL(const BRect& bounds);
    // Records the new size as the bounds (from 0, 0) and fits the viewport to it.
    void resizeViewport(float width, float height);
    // Clears colour and depth and draws the arena copy from this view's point of view.
    // The copy is only read; the caller swaps the buffers.
    void drawFrame(ringMaster& arena);

    // The list compiled for a size key in this view's GL context; false when there is none
    // (or the key is outside the table).
    bool getDisplayList(const unsigned int& key, unsigned long& list) const;
    // Records the list of a size key; a key outside the table is ignored.
    void setDisplayList(const unsigned int& key, const unsigned long& list);
    // The hook for removed objects; the lists stay, since they depend only on the size.
    void deleteDisplayLists(BMessage* message);
    // Deletes every recorded list and empties the table. The lists live in this view's
    // context: call with it current, before the context goes.
    void releaseDisplayLists();

    // The view's orientation relative to the viewed object, handed to its camera.
    quaternion iQPointOfView;
    // True: the fixed camera on the whole box instead of the viewed object's.
    bool iBGlobalView;
    // The view's size as last reported, from (0, 0); (0, 0, -1, -1) until known.
    BRect iBrLastBounds;

private:
    uint32 iUlDisplayLists[kDisplayListCount];
};

// The clear colour of every game view.
extern float black[3];
extern float* bgColor;
