/*
 * Checks and unflattens the settings bytes, then looks up document paths in the message.
 */
#include "app/SettingsFile.h"

#include "platform/app/Message.h"
#include "platform/storage/Path.h"

bool readSettings(const char* bytes, ssize_t length, BMessage* settings)
{
    // The length is tested first, so 4096 bytes or more are never unflattened.
    return length < kSettingsFileLimit && settings->Unflatten(bytes, length) == B_OK;
}

bool settingsDocumentPath(const BMessage& settings, const char* field, BPath* path)
{
    const char* named = nullptr;
    if (settings.FindString(field, &named) != B_OK || named[0] == '\0')
        return false;
    path->SetTo(named);
    return true;
}
