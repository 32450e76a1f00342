/*
 * Builds the key configuration window from tables of names, labels and frames.
 * buildKeyConfigWindow makes the window and its background view, then a box for each boxSpec with
 * makeField filling it, and last the frame-rate field and the help text, which sit directly on the
 * background. AddChild hands a view to its parent, so the returned window owns the whole tree and
 * quitting it frees the views.
 */
#include "KeyConfigLayout.h"

#include "platform/interface/Box.h"
#include "platform/interface/TextControl.h"
#include "platform/interface/TextView.h"
#include "platform/interface/Window.h"

namespace {

// Views keep their place and size when their parent is resized.
const uint32 kFixed = B_FOLLOW_LEFT | B_FOLLOW_TOP;
const float kFieldType = 10;
const float kBoxType = 12;

// One labelled text field. The frame is in the coordinates of the view the field is added to.
struct fieldSpec
{
    const char* name;
    const char* label;
    BRect frame;
    // Where the label ends and the text begins, measured from the field's left edge: "Up" in
    // Movement is 56 wide with a divider of 16, which leaves 40 for the text.
    float divider;
};

// A labelled box with the fields inside it.
struct boxSpec
{
    const char* label;
    BRect frame;
    // Room for six. A box with fewer leaves the rest without names, so fieldCount must match the
    // entries given; a seventh field needs a larger array.
    fieldSpec fields[6];
    int fieldCount;
};

const boxSpec kBoxes[] = {
    {"Movement",
     BRect(9, 24, 261, 115),
     {{"TcMoveUp", "Up", BRect(51, 16, 107, 36), 16},
      {"TcMoveForward", "Forward", BRect(147, 16, 238, 36), 43},
      {"TcMoveLeft", "Left", BRect(9, 39, 72, 58), 23},
      {"TcMoveRight", "Right", BRect(83, 39, 149, 57), 26},
      {"TcMoveDown", "Down", BRect(38, 63, 108, 83), 29},
      {"TcMoveBack", "Back", BRect(164, 63, 238, 83), 26}},
     6},
    {"Shooting", BRect(164, 119, 261, 166), {{"TcFire", "Fire", BRect(14, 17, 84, 38), 21}}, 1},
    {"Pivoting",
     BRect(267, 24, 515, 115),
     {{"TcRotateUp", "Up", BRect(45, 15, 104, 33), 16},
      {"TcRotateCounterClockwise", "CounterClockwise", BRect(110, 15, 239, 35), 87},
      {"TcRotateLeft", "Left", BRect(5, 39, 69, 58), 23},
      {"TcRotateRight", "Right", BRect(78, 39, 145, 58), 26},
      {"TcRotateDown", "Down", BRect(31, 63, 104, 82), 29},
      {"TcRotateClockwise", "Clockwise", BRect(147, 63, 239, 82), 50}},
     6},
    {"Window Point of View",
     BRect(267, 119, 515, 205),
     {{"TcWindowUp", "Up", BRect(43, 14, 104, 33), 16},
      {"TcWindowCounterClockWise", "CounterClockWise", BRect(108, 14, 239, 33), 89},
      {"TcWindowLeft", "Left", BRect(7, 36, 71, 55), 23},
      {"TcWindowRight", "Right", BRect(80, 36, 147, 55), 26},
      {"TcWindowDown", "Down", BRect(30, 61, 104, 80), 29},
      {"TcWindowClockWise", "ClockWise", BRect(144, 59, 240, 79), 52}},
     6},
};

// Belongs to no box, so its frame is in the background's coordinates.
const fieldSpec kFrameRateField = {"TcFrameRate", "Show/Hide FrameRate", BRect(91, 181, 249, 200),
                                   108};

BTextControl* makeField(const fieldSpec& spec)
{
    BTextControl* field = new BTextControl(spec.frame, spec.name, spec.label, "", nullptr, kFixed);
    field->SetDivider(spec.divider);
    field->SetFontSize(kFieldType);
    // The text view is a child with a font of its own, so setting the control's size alone would
    // change only the label.
    if (field->TextView() != nullptr)
        field->TextView()->SetFontSize(kFieldType);
    return field;
}

} // namespace

BWindow* buildKeyConfigWindow()
{
    const uint32 flags = B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE | B_NOT_ZOOMABLE;
    BWindow* window = new BWindow(BRect(27, 157, 550, 371), "Quellorbs! Key Config",
                                  B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, flags);
    window->SetSizeLimits(32, 10000, 32, 10000);

    // Reaches past the window on all sides (the window is 523 by 214), so no edge of the window is
    // left uncovered.
    BView* background = new BView(BRect(-1, -1, 528, 224), "VBackground", kFixed, B_WILL_DRAW);
    background->SetViewColor(220, 220, 220);
    window->AddChild(background);

    for (const boxSpec& spec : kBoxes) {
        BBox* box = new BBox(spec.frame, nullptr, kFixed);
        box->SetLabel(spec.label);
        box->SetFontSize(kBoxType);
        for (int i = 0; i < spec.fieldCount; i++)
            box->AddChild(makeField(spec.fields[i]));
        background->AddChild(box);
    }
    background->AddChild(makeField(kFrameRateField));

    BRect helpFrame(11, 124, 142, 169);
    // The text rectangle is in the help view's own coordinates, so it starts at 0, 0 and not at
    // helpFrame's corner.
    BTextView* help = new BTextView(helpFrame, "TvTest",
                                    BRect(0, 0, helpFrame.Width(), helpFrame.Height()), kFixed);
    help->SetText("Additional keys: \n'+' to add another window, \n'=' toggles global view.\t");
    help->MakeEditable(false);
    help->SetFontSize(kFieldType);
    background->AddChild(help);
    return window;
}
