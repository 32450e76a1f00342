#include "display/closeKeys.h"

#include "platform/app/AppDefs.h"
#include "platform/app/Message.h"
#include "platform/interface/InterfaceDefs.h"

bool isCloseKey(const BMessage& keyDown)
{
    if (keyDown.what != B_KEY_DOWN)
        return false;
    const char* bytes = nullptr;
    if (keyDown.FindString("bytes", &bytes) != B_OK || bytes == nullptr || bytes[0] == '\0')
        return false;
    int32 modifiers = 0;
    keyDown.FindInt32("modifiers", &modifiers);
    const int32 chords = B_SHIFT_KEY | B_CONTROL_KEY | B_COMMAND_KEY | B_OPTION_KEY;
    if (bytes[0] == B_ESCAPE && bytes[1] == '\0')
        return (modifiers & chords) == 0;
    if ((modifiers & B_CONTROL_KEY) == 0 || (modifiers & (B_COMMAND_KEY | B_OPTION_KEY)) != 0)
        return false;
    // The key's own character on the layout, else what it typed (Ctrl makes W a control byte).
    int32 raw = 0;
    keyDown.FindInt32("raw_char", &raw);
    char key = raw != 0 ? static_cast<char>(raw)
                        : (bytes[0] >= 1 && bytes[0] <= 26 ? static_cast<char>('a' + bytes[0] - 1)
                                                           : bytes[0]);
    return key == 'w' || key == 'W';
}
