#include "app/InterfaceSize.h"

#include "app/PlayerNotices.h"
#include "platform/interface/DisplayLink.h"
#include "platform/interface/InterfaceScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kScaleVariable = "QUELLORBS_SCALE";
const float kPercent = 100;
// Desktop resolutions are taken to the nearest of these steps.
const float kDesktopSteps = 4;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The factor that the text says, or a negative number when it says none.
float parsedScale(const char* text)
{
    while (isBlank(*text))
        text++;
    char* end = nullptr;
    float value = std::strtof(text, &end);
    if (end == text || !std::isfinite(value))
        return -1;
    if (*end == '%') {
        value /= kPercent;
        end++;
    }
    while (isBlank(*end))
        end++;
    return *end == '\0' ? value : -1;
}

float desktopScale(float dpi)
{
    float steps = std::round(dpi / kLayoutDpi * kDesktopSteps) / kDesktopSteps;
    return std::clamp(steps, 1.0f, kMaxInterfaceScale);
}

} // namespace

float automaticScale(const scaleSources& sources, std::string* refusal)
{
    refusal->clear();
    if (sources.environment != nullptr && *sources.environment != '\0') {
        float scale = parsedScale(sources.environment);
        if (scale >= kMinInterfaceScale && scale <= kMaxInterfaceScale)
            return scale;
        *refusal = std::string(kScaleVariable) + "=\"" + sources.environment +
                   "\" is not a scale from 0.5 to 4 (or 50% to 400%)";
    }
    for (float dpi : {sources.xResourcesDpi, sources.screenDpi}) {
        if (dpi > 0 && std::isfinite(dpi))
            return desktopScale(dpi);
    }
    return 1;
}

float interfaceScaleOf(interfaceSize size)
{
    if (size != interfaceSize::kAutomatic)
        return static_cast<float>(size) / kPercent;
    scaleSources sources;
    sources.environment = std::getenv(kScaleVariable);
    DesktopResolution desktop = display_link().desktopResolution();
    sources.xResourcesDpi = desktop.xResourcesDpi;
    sources.screenDpi = desktop.screenDpi;
    std::string refusal;
    float scale = automaticScale(sources, &refusal);
    if (!refusal.empty())
        noteOnStandardError(refusal + "; the desktop's scale is used");
    return scale;
}
