#pragma once

// How far a window configuration document is trusted. A document is a stranger's bytes: it
// may name any number of windows, with any frame and any point of view. What it rebuilds is
// bounded here, so that loading one never opens more windows than a screen can sensibly
// hold, nor puts one where the player cannot reach it.

#include "platform/support/Point.h"
#include "platform/support/Rect.h"
#include "platform/support/SupportDefs.h"

#include <vector>

class BMessage;
class keyMapper;
class ringMaster;

// The game windows one document may open; further "zuffWindow" values are not read.
constexpr int32 kMaxDocumentWindows = 16;
// The smallest width and height of a rebuilt game window's content.
constexpr float kMinDocumentWindowSide = 32;
// What a frame that is no frame becomes (a non-finite or inverted one): the new window's.
constexpr BRect kDocumentFallbackFrame(200, 50, 550, 400);

// frame, kept whole on screen: no wider or taller than the screen nor smaller than
// kMinDocumentWindowSide, then moved the least distance that puts it inside.
BRect boundedWindowFrame(BRect frame, BRect screen);

// A stored window's archive made safe to rebuild: the arena and key map it names are
// dropped, from the window and from its view, since only the loader and the window give
// those; its "Frame", when present, bounded to the screen (a missing one stays missing); in
// its view "iZv", a "Bounds" or "iBrLastBounds" that is not finite or larger than the screen
// becomes the window's own bounds, and a point of view that is not finite or has no length
// is dropped (the view then takes its default one), while one of another length is made a
// unit again, counting a missing part as the view's quaternion does.
void boundWindowArchive(BMessage* archive, BRect screen);

// The control panel's new top-left corner, moved so that a panel of panelFrame's size lies
// whole on screen; a non-finite coordinate keeps the panel's own.
BPoint boundedPanelCorner(BPoint corner, BRect panelFrame, BRect screen);

// The archives of the game windows that the document asks for, as the windows are built from
// them: the first kMaxDocumentWindows "zuffWindow" values, each bounded by
// boundWindowArchive, then given the arena the windows draw and the key map they read.
std::vector<BMessage> windowArchivesToOpen(const BMessage& document, BRect screen,
                                           ringMaster* arena, keyMapper* keys);

// The corner the document asks the control panel to move to ("zuffControlWindowX" and
// "zuffControlWindowY"), bounded by boundedPanelCorner; false when it asks for none.
bool documentPanelCorner(const BMessage& document, BRect panelFrame, BRect screen, BPoint* corner);
