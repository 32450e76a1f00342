#include "platform/interface/InterfaceScale.h"

#include "platform/interface/DisplayLink.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

std::atomic<float> sScale{1.0f};

} // namespace

float interface_scale()
{
    return sScale.load(std::memory_order_relaxed);
}

void set_interface_scale(float scale)
{
    if (!std::isfinite(scale))
        scale = 1;
    scale = std::clamp(scale, kMinInterfaceScale, kMaxInterfaceScale);
    if (sScale.exchange(scale) != scale)
        display_link().interfaceScaleChanged();
}
