// The settings file as start-up reads it: the bytes to one message, the two document paths
// it names, and those paths recorded again as the next write would, which must read back
// the same.

#include "FuzzCheck.h"
#include "FuzzMessages.h"
#include "app/SettingsFile.h"
#include "platform/app/Message.h"
#include "platform/storage/Path.h"
#include "protocol/MessageCodes.h"

#include <cstdint>
#include <cstring>

namespace {

const char* const kFields[] = {"WindowConfig", "KeyConfig"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BMessage settings;
    if (!readSettings(reinterpret_cast<const char*>(data), static_cast<ssize_t>(size), &settings))
        return 0;

    BMessage written(kMsgSettings);
    BPath paths[2];
    for (int i = 0; i < 2; i++) {
        if (!settingsDocumentPath(settings, kFields[i], &paths[i]) || paths[i].InitCheck() != B_OK)
            continue;
        // What the panels and the key configuration window take from a document's path.
        FUZZ_CHECK(paths[i].Path() != nullptr && paths[i].Path()[0] != '\0', "a path has text");
        BPath parent;
        paths[i].GetParent(&parent);
        paths[i].Leaf();
        written.AddString(kFields[i], paths[i].Path());
    }

    std::string bytes = fuzzing::flattened(written);
    if (static_cast<ssize_t>(bytes.size()) >= kSettingsFileLimit)
        return 0; // not written: the old file stays
    BMessage reread;
    FUZZ_CHECK(readSettings(bytes.data(), static_cast<ssize_t>(bytes.size()), &reread),
               "written settings read back");
    for (int i = 0; i < 2; i++) {
        BPath path;
        bool named = settingsDocumentPath(reread, kFields[i], &path);
        bool wasNamed = paths[i].InitCheck() == B_OK;
        FUZZ_CHECK(named == wasNamed, "a recorded path is named again");
        if (named)
            FUZZ_CHECK(path.InitCheck() == B_OK && std::strcmp(path.Path(), paths[i].Path()) == 0,
                       "a recorded path reads back the same");
    }
    return 0;
}
