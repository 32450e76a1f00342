#pragma once

// The player's options as messages carry them: the options file holds one message of these
// fields, and the options window sends the application the fields that changed.

#include "platform/support/SupportDefs.h"

namespace optionFields {

constexpr const char* kEffectsVolume = "EffectsVolume"; // int32, 0 to 100 (per cent)
constexpr const char* kMute = "Mute";                   // bool
constexpr const char* kSmoothMotion = "SmoothMotion";   // bool
constexpr const char* kHudInNewWindows = "HudInNewWindows";
constexpr const char* kPauseWhenInactive = "PauseWhenInactive";
constexpr const char* kStartFullScreen = "StartFullScreen";
constexpr const char* kInterfaceSize = "InterfaceSize"; // int32, an interfaceSize

// In a change from the options window: the value is still moving (a slider being dragged).
// It takes effect, but is written to the file only once it has come to rest.
constexpr const char* kMoving = "moving";

constexpr int32 kMaxEffectsVolume = 100;

} // namespace optionFields

// How large the widget windows are drawn: automatic (from the desktop), or a share of their
// size in per cent.
enum class interfaceSize : int32
{
    kAutomatic = 0,
    k100 = 100,
    k125 = 125,
    k150 = 150,
    k200 = 200,
};

// The sizes in the order the options window offers them.
constexpr interfaceSize kInterfaceSizes[] = {interfaceSize::kAutomatic, interfaceSize::k100,
                                             interfaceSize::k125, interfaceSize::k150,
                                             interfaceSize::k200};
constexpr int32 kInterfaceSizeCount = sizeof(kInterfaceSizes) / sizeof(kInterfaceSizes[0]);
