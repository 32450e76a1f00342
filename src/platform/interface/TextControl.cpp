/*
 * Builds a labelled field from two parts: a label the control paints itself and a child text view
 * that keeps the text. Text and focus calls are handed on to that child, so both constructors must
 * leave mInput set. The child's frame is derived from mDivider and is worked out again when the
 * divider moves. A click on the label goes from paint() through the window's message queue to
 * clicked(), which puts the focus in the child.
 */
#include "platform/interface/TextControl.h"

#include "platform/app/Message.h"
#include "platform/interface/TextView.h"
#include "platform/interface/WidgetPainter.h"

static ArchivableRegistration sTextControlRegistration("BTextControl", BTextControl::Instantiate);

namespace {
const char* const kInputName = "_input_";
}

BTextControl::BTextControl(BRect frame, const char* name, const char* label, const char* text,
                           BMessage* message, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags)
{
    // With a label, a frame 200 wide gives a divider of 100, and placeInput() then puts the input
    // at 102 with a width of 98. Without one the input starts at 0.
    mDivider = label != nullptr && *label != '\0' ? frame.Width() / 2 : 0;
    mInput =
        new BTextView(BRect(0, 0, 10, 10), kInputName, BRect(), B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
    placeInput();
    mInput->SetText(text);
    AddChild(mInput);
}

BTextControl::BTextControl(BMessage* archive) : BControl(archive)
{
    if (archive != nullptr)
        archive->FindFloat("_divider", &mDivider);
    // The base constructor has already rebuilt the children, so the input is looked up by name and
    // type instead of being made twice.
    for (int32 i = 0; i < CountChildren(); i++) {
        if (BTextView* input = dynamic_cast<BTextView*>(ChildAt(i))) {
            if (std::string(input->Name()) == kInputName) {
                mInput = input;
                break;
            }
        }
    }
    if (mInput == nullptr) {
        mInput = new BTextView(BRect(0, 0, 10, 10), kInputName, BRect(),
                               B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
        placeInput();
        AddChild(mInput);
    }
}

BTextControl::~BTextControl()
{
    // Leaves the tree while this is still a whole BTextControl; in the base destructor the virtual
    // detach hooks would no longer reach this class.
    RemoveSelf();
}

BArchivable* BTextControl::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BTextControl"))
        return nullptr;
    return new BTextControl(archive);
}

status_t BTextControl::Archive(BMessage* into, bool deep) const
{
    status_t status = BControl::Archive(into, deep);
    if (status != B_OK)
        return status;
    into->AddFloat("_divider", mDivider);
    return B_OK;
}

void BTextControl::placeInput()
{
    BRect bounds = Bounds();
    float left = mDivider > 0 ? mDivider + 2 : 0;
    mInput->MoveTo(left, 0);
    mInput->ResizeTo(bounds.right - left, bounds.bottom);
}

void BTextControl::SetText(const char* text)
{
    mInput->SetText(text);
}

const char* BTextControl::Text() const
{
    return mInput->Text();
}

void BTextControl::SetDivider(float x)
{
    mDivider = x;
    placeInput();
}

void BTextControl::MakeFocus(bool focus)
{
    mInput->MakeFocus(focus);
}

void BTextControl::clicked()
{
    mInput->MakeFocus(true);
}

void BTextControl::paint(WidgetPainter& painter, const BRect& frame)
{
    BView::paint(painter, frame);
    std::string label = labelText();
    if (!label.empty()) {
        float points = FontSize();
        // Height() is one less than the number of pixel rows, hence the 1: a height of 19 and a
        // line of 14 leave (20 - 14) / 2 = 3 above the label.
        float top = frame.top + (frame.Height() + 1 - painter.lineHeight(points)) / 2;
        BRect clip(frame.left, frame.top, frame.left + mDivider, frame.bottom);
        painter.text(BPoint(frame.left + 1, top), label.c_str(), make_color(0, 0, 0), points, clip);
        if (painter.clickArea(this, clip))
            painter.requestInvoke(this);
    }
}
