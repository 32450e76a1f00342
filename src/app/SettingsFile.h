#pragma once

// The settings file's bytes and what start-up takes from them: the paths of the key and
// window configuration documents last in use.

#include "platform/support/SupportDefs.h"

#include <sys/types.h>

class BMessage;
class BPath;

// A settings file this long or longer is damaged: two paths never need as much.
constexpr ssize_t kSettingsFileLimit = 4096;

// The settings of a settings file's bytes, one flattened message; false when they are
// kSettingsFileLimit bytes or more, or no message.
bool readSettings(const char* bytes, ssize_t length, BMessage* settings);

// Sets path to the document named by the string field ("KeyConfig", "WindowConfig"); false,
// with path untouched, when the settings name none (the field missing or empty). The path's
// own InitCheck says whether the name made a path.
bool settingsDocumentPath(const BMessage& settings, const char* field, BPath* path);
