#include "replay/RecordedName.h"

#include "replay/ReplayFormat.h"

namespace {

// The code point of the UTF-8 sequence at name[at], at moved past it; false for a sequence
// that is not well formed (stray or missing continuations, overlong forms, surrogates,
// beyond U+10FFFF).
bool decode(const std::string& name, size_t& at, unsigned long& codePoint)
{
    const unsigned char lead = static_cast<unsigned char>(name[at]);
    size_t length = 1;
    unsigned long lowest = 0;
    if (lead < 0x80) {
        codePoint = lead;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        codePoint = lead & 0x1f;
        lowest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        codePoint = lead & 0x0f;
        lowest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        codePoint = lead & 0x07;
        lowest = 0x10000;
    } else {
        return false;
    }
    if (length > name.size() - at)
        return false;
    for (size_t i = 1; i < length; i++) {
        const unsigned char next = static_cast<unsigned char>(name[at + i]);
        if ((next & 0xc0) != 0x80)
            return false;
        codePoint = (codePoint << 6) | (next & 0x3f);
    }
    if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return false;
    at += length;
    return true;
}

} // namespace

bool isRecordableName(const std::string& name)
{
    if (name.empty() || name.size() > replayFormat::kMostNameBytes)
        return false;
    size_t at = 0;
    unsigned long codePoint = 0;
    while (at < name.size()) {
        if (!decode(name, at, codePoint) || codePoint < 0x20 ||
            (codePoint >= 0x7f && codePoint < 0xa0))
            return false;
    }
    return true;
}
