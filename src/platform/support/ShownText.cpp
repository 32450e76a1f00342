#include "platform/support/ShownText.h"

namespace {

// The code point of the UTF-8 sequence at text[at], at moved past it; false for a sequence
// that is not well formed.
bool decode(const std::string& text, size_t& at, unsigned long& codePoint)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length;
    unsigned long lowest;
    if (lead < 0x80) {
        codePoint = lead;
        at++;
        return true;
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
    if (length > text.size() - at)
        return false;
    for (size_t i = 1; i < length; i++) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return false;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3f);
    }
    if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return false;
    at += length;
    return true;
}

} // namespace

bool is_utf8(const std::string& text)
{
    size_t at = 0;
    unsigned long codePoint = 0;
    while (at < text.size()) {
        if (!decode(text, at, codePoint))
            return false;
    }
    return true;
}

bool is_showable_name(const std::string& name, size_t mostBytes)
{
    if (name.empty() || name.size() > mostBytes)
        return false;
    size_t at = 0;
    unsigned long codePoint = 0;
    while (at < name.size()) {
        if (!decode(name, at, codePoint))
            return false;
        if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0))
            return false;
    }
    return true;
}
