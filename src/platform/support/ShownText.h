#pragma once

#include <cstddef>
#include <string>

// Texts that come from outside (a peer, a file) and will be shown or printed: checked before
// they are kept, so that what the display shows is always text it can show.

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool is_utf8(const std::string& text);
// A name to show: 1 to mostBytes bytes of well-formed UTF-8 without control characters (C0,
// DEL, C1).
bool is_showable_name(const std::string& name, size_t mostBytes);
