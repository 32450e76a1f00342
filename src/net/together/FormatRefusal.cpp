#include "net/together/FormatRefusal.h"

const char* formatRefusalText(FormatRefusal refusal)
{
    switch (refusal) {
    case FormatRefusal::kNone:
        return "read whole";
    case FormatRefusal::kTooLong:
        return "longer than any message";
    case FormatRefusal::kCut:
        return "cut short";
    case FormatRefusal::kTrailing:
        return "bytes after its end";
    case FormatRefusal::kUnknownKind:
        return "a kind not taken here";
    case FormatRefusal::kTooMany:
        return "a count above its bound";
    case FormatRefusal::kOutOfRange:
        return "a number out of range";
    case FormatRefusal::kBadText:
        return "a text that is not a name or version";
    }
    return "unknown refusal";
}
