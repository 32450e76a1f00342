#include "platform/interface/Slider.h"

#include "platform/app/Message.h"
#include "platform/interface/WidgetLock.h"

#include <algorithm>

static ArchivableRegistration sSliderRegistration("BSlider", BSlider::Instantiate);

namespace {

// The frame of the view that has the keyboard focus, as the text fields mark theirs.
const rgb_color kFocusColor = make_color(0, 0, 229);
const rgb_color kInk = make_color(0, 0, 0);
const rgb_color kDisabledInk = make_color(128, 128, 128);
// Between the texts and the bar, and around the bar inside the frame.
const float kTextGap = 3;
const float kBarInset = 2;

} // namespace

BSlider::BSlider(BRect frame, const char* name, const char* label, BMessage* message,
                 int32 minValue, int32 maxValue, uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags), mMin(minValue),
      mMax(std::max(minValue, maxValue))
{
    SetValue(mMin);
}

BSlider::BSlider(BMessage* archive) : BControl(archive), mMin(0), mMax(100)
{
    if (archive == nullptr)
        return;
    archive->FindInt32("_min", &mMin);
    archive->FindInt32("_max", &mMax);
    mMax = std::max(mMin, mMax);
    int32 increment = 1;
    if (archive->FindInt32("_incrementvalue", &increment) == B_OK)
        SetKeyIncrementValue(increment);
    BMessage modification;
    if (archive->FindMessage("_mod_msg", &modification) == B_OK)
        mModificationMessage = new BMessage(modification);
    SetValue(clamped(Value()));
}

BSlider::~BSlider()
{
    RemoveSelf();
    delete mModificationMessage;
}

BArchivable* BSlider::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "BSlider"))
        return nullptr;
    return new BSlider(archive);
}

status_t BSlider::Archive(BMessage* into, bool deep) const
{
    status_t status = BControl::Archive(into, deep);
    if (status != B_OK)
        return status;
    into->AddInt32("_min", mMin);
    into->AddInt32("_max", mMax);
    into->AddInt32("_incrementvalue", mIncrement);
    if (mModificationMessage != nullptr)
        into->AddMessage("_mod_msg", mModificationMessage);
    return B_OK;
}

void BSlider::SetModificationMessage(BMessage* message)
{
    delete mModificationMessage;
    mModificationMessage = message;
}

void BSlider::SetKeyIncrementValue(int32 increment)
{
    mIncrement = std::max<int32>(1, increment);
}

void BSlider::SetLimits(int32 minValue, int32 maxValue)
{
    {
        WidgetGuard guard(widget_lock());
        mMin = minValue;
        mMax = std::max(minValue, maxValue);
    }
    SetValue(clamped(Value()));
}

void BSlider::GetLimits(int32* minValue, int32* maxValue) const
{
    if (minValue != nullptr)
        *minValue = mMin;
    if (maxValue != nullptr)
        *maxValue = mMax;
}

std::string BSlider::UpdateText() const
{
    return std::string();
}

int32 BSlider::clamped(int32 value) const
{
    return std::min(std::max(value, mMin), mMax);
}

bool BSlider::moveTo(int32 value)
{
    value = clamped(value);
    if (value == Value())
        return false;
    SetValue(value);
    Invoke();
    return true;
}

void BSlider::KeyDown(const char* bytes, int32 numBytes)
{
    if (numBytes != 1 || !IsEnabled())
        return;
    // Sums in 64 bits, so that a step past either end stops at it.
    const int64 value = Value();
    switch (static_cast<unsigned char>(bytes[0])) {
    case B_LEFT_ARROW:
    case B_DOWN_ARROW:
        moveTo(static_cast<int32>(std::max<int64>(value - mIncrement, mMin)));
        break;
    case B_RIGHT_ARROW:
    case B_UP_ARROW:
        moveTo(static_cast<int32>(std::min<int64>(value + mIncrement, mMax)));
        break;
    case B_HOME:
        moveTo(mMin);
        break;
    case B_END:
        moveTo(mMax);
        break;
    default:
        break;
    }
}

status_t BSlider::Invoke(BMessage* message)
{
    return invokeWithValue(message);
}

void BSlider::clicked()
{
    std::vector<WidgetPainter::SliderInput> inputs;
    {
        WidgetGuard guard(widget_lock());
        inputs.swap(mPendingInput);
    }
    if (!IsEnabled())
        return;
    for (const WidgetPainter::SliderInput& input : inputs) {
        if (input.moved && clamped(input.value) != Value()) {
            SetValue(clamped(input.value));
            mDragMoved = true;
            if (mModificationMessage != nullptr)
                Invoke(mModificationMessage);
        }
        if (input.released && mDragMoved) {
            mDragMoved = false;
            Invoke();
        }
    }
}

bool BSlider::inTabOrder() const
{
    return (Flags() & B_NAVIGABLE) != 0 && IsEnabled();
}

void BSlider::paint(WidgetPainter& painter, const BRect& frame)
{
    BView::paint(painter, frame);
    const float points = FontSize();
    const rgb_color ink = IsEnabled() ? kInk : kDisabledInk;
    BRect bar = frame;
    bar.InsetBy(kBarInset, kBarInset);
    const std::string label = labelText();
    const std::string update = UpdateText();
    if (!label.empty() || !update.empty()) {
        const BPoint textTop(frame.left + kBarInset + 1, frame.top + kBarInset);
        painter.text(textTop, label.c_str(), ink, points, frame);
        const float width = painter.textWidth(update.c_str(), points);
        painter.text(BPoint(bar.right - width, textTop.y), update.c_str(), ink, points, frame);
        bar.top = textTop.y + painter.lineHeight(points) + kTextGap;
    }
    WidgetPainter::SliderInput input = painter.slider(this, bar, Value(), mMin, mMax, IsEnabled());
    if (input.pressed)
        painter.requestFocus(this);
    if (input.moved || input.released) {
        mPendingInput.push_back(input);
        painter.requestInvoke(this);
    }
    if (painter.isFocus(this))
        painter.stroke(frame, kFocusColor);
}
