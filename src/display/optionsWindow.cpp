#include "display/optionsWindow.h"

#include "platform/app/AppDefs.h"
#include "platform/app/Message.h"
#include "platform/interface/Box.h"
#include "platform/interface/CheckBox.h"
#include "platform/interface/Slider.h"
#include "platform/interface/View.h"
#include "protocol/ApplicationPost.h"
#include "protocol/MessageCodes.h"
#include "protocol/OptionFields.h"

#include <cstring>
#include <string>

namespace {

// Beside the control panel and below the first game window, which it does not cover.
const BRect kFrame(200, 430, 559, 703);
const uint32 kFixed = B_FOLLOW_LEFT | B_FOLLOW_TOP;
// A control's change, to the window: "option", the field it sets; "moving" when its slider
// is still being dragged.
const uint32 kMsgControlChanged = 'opct';

const char* const kVolumeSlider = "SlEffectsVolume";
const char* const kSizeSlider = "SlInterfaceSize";

struct checkBoxSpec
{
    const char* field;
    const char* name;
    const char* label;
    bool inSoundBox;
    BRect frame; // in its box
};

const checkBoxSpec kCheckBoxes[] = {
    {optionFields::kMute, "CbMute", "Mute", true, BRect(10, 62, 329, 80)},
    {optionFields::kSmoothMotion, "CbSmoothMotion", "Smooth motion", false, BRect(10, 18, 329, 36)},
    {optionFields::kHudInNewWindows, "CbHudInNewWindows", "Heads-up display in new windows", false,
     BRect(10, 40, 329, 58)},
    {optionFields::kPauseWhenInactive, "CbPauseWhenInactive",
     "Pause when the keyboard leaves the game", false, BRect(10, 62, 329, 80)},
    {optionFields::kStartFullScreen, "CbStartFullScreen", "Start in full screen", false,
     BRect(10, 84, 329, 102)},
};

BMessage* controlMessage(const char* field, bool moving = false)
{
    BMessage* message = new BMessage(kMsgControlChanged);
    message->AddString("option", field);
    if (moving)
        message->AddBool(optionFields::kMoving, true);
    return message;
}

// The volume in per cent.
class volumeSlider : public BSlider
{
public:
    using BSlider::BSlider;
    std::string UpdateText() const override { return std::to_string(Value()) + " %"; }
};

// The interface sizes, one step each.
class sizeSlider : public BSlider
{
public:
    using BSlider::BSlider;
    std::string UpdateText() const override
    {
        int32 step = Value();
        if (step < 0 || step >= kInterfaceSizeCount)
            return std::string();
        interfaceSize size = kInterfaceSizes[step];
        if (size == interfaceSize::kAutomatic)
            return "Automatic";
        return std::to_string(static_cast<int32>(size)) + " %";
    }
};

int32 sizeStep(int32 percent)
{
    for (int32 step = 0; step < kInterfaceSizeCount; step++) {
        if (static_cast<int32>(kInterfaceSizes[step]) == percent)
            return step;
    }
    return 0;
}

} // namespace

optionsWindow::optionsWindow(const BMessage& values)
    : hidingWindow(kFrame, "Options", B_TITLED_WINDOW,
                   B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS)
{
    BView* background = new BView(Bounds(), "VBackground", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    background->SetViewColor(220, 220, 220);
    AddChild(background);

    BBox* sound = new BBox(BRect(10, 8, 349, 96), nullptr, kFixed);
    sound->SetLabel("Sound");
    background->AddChild(sound);
    BSlider* volume = new volumeSlider(
        BRect(10, 18, 329, 58), kVolumeSlider, "Sound effects volume",
        controlMessage(optionFields::kEffectsVolume), 0, optionFields::kMaxEffectsVolume);
    volume->SetModificationMessage(controlMessage(optionFields::kEffectsVolume, true));
    volume->SetKeyIncrementValue(5);
    sound->AddChild(volume);

    BBox* windows = new BBox(BRect(10, 104, 349, 216), nullptr, kFixed);
    windows->SetLabel("Game windows");
    background->AddChild(windows);
    for (const checkBoxSpec& spec : kCheckBoxes) {
        BCheckBox* box =
            new BCheckBox(spec.frame, spec.name, spec.label, controlMessage(spec.field), kFixed);
        (spec.inSoundBox ? sound : windows)->AddChild(box);
    }

    background->AddChild(new sizeSlider(BRect(20, 224, 339, 264), kSizeSlider, "Interface size",
                                        controlMessage(optionFields::kInterfaceSize), 0,
                                        kInterfaceSizeCount - 1));
    showValues(values);
    // The keyboard works the window at once: Tab goes on from the volume.
    volume->MakeFocus(true);
}

void optionsWindow::showValues(const BMessage& values)
{
    int32 number = 0;
    if (BSlider* volume = dynamic_cast<BSlider*>(FindView(kVolumeSlider))) {
        if (values.FindInt32(optionFields::kEffectsVolume, &number) == B_OK)
            volume->SetValue(number);
    }
    if (BSlider* size = dynamic_cast<BSlider*>(FindView(kSizeSlider))) {
        if (values.FindInt32(optionFields::kInterfaceSize, &number) == B_OK)
            size->SetValue(sizeStep(number));
    }
    for (const checkBoxSpec& spec : kCheckBoxes) {
        bool on = false;
        BCheckBox* box = dynamic_cast<BCheckBox*>(FindView(spec.name));
        if (box != nullptr && values.FindBool(spec.field, &on) == B_OK)
            box->SetValue(on ? B_CONTROL_ON : B_CONTROL_OFF);
    }
}

void optionsWindow::MessageReceived(BMessage* message)
{
    if (message->what != kMsgControlChanged) {
        BWindow::MessageReceived(message);
        return;
    }
    const char* field = nullptr;
    int32 value = 0;
    if (message->FindString("option", &field) != B_OK || field == nullptr ||
        message->FindInt32("be:value", &value) != B_OK)
        return;
    BMessage change(kMsgChangeOptions);
    if (std::strcmp(field, optionFields::kEffectsVolume) == 0) {
        change.AddInt32(field, value);
    } else if (std::strcmp(field, optionFields::kInterfaceSize) == 0) {
        if (value < 0 || value >= kInterfaceSizeCount)
            return;
        change.AddInt32(field, static_cast<int32>(kInterfaceSizes[value]));
    } else {
        change.AddBool(field, value != B_CONTROL_OFF);
    }
    if (message->HasBool(optionFields::kMoving))
        change.AddBool(optionFields::kMoving, true);
    postToApplication(&change);
}
