#include "replay/RecordedName.h"

#include "platform/support/ShownText.h"
#include "replay/ReplayFormat.h"

bool isRecordableName(const std::string& name)
{
    return is_showable_name(name, replayFormat::kMostNameBytes);
}
