#include "net/together/TextChecks.h"

#include "net/together/TogetherLimits.h"
#include "platform/support/ShownText.h"

bool isUtf8(const std::string& text)
{
    return is_utf8(text);
}

bool isPlayerName(const std::string& name)
{
    return is_showable_name(name, togetherLimits::kMostNameBytes);
}

bool isVersionText(const std::string& version)
{
    if (version.empty() || version.size() > togetherLimits::kMostVersionBytes)
        return false;
    for (char c : version) {
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}
