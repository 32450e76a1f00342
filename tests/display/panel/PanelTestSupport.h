#pragma once

// What the panel tests share: the waits, logs and window helpers of the display server's
// tests, an application object of the test's own, and lookups of the stored windows'
// unnamed views.

#include "Eventually.h"
#include "MessageFields.h"
#include "RecordingApplication.h"
#include "RecordingWindow.h"

#include <string>

class BBox;
class BControl;
class BView;

// The first control below root with that label, or null.
BControl* findControlByLabel(BView* root, const std::string& label);
BBox* findBoxByLabel(BView* root, const std::string& label);
