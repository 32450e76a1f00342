#pragma once

#include <string>

// The texts a peer sends: checked before they are kept, so that what the display shows is
// always text it can show.

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool isUtf8(const std::string& text);
// A player's name: 1 to togetherLimits::kMostNameBytes bytes of UTF-8 without control
// characters (C0, DEL, C1).
bool isPlayerName(const std::string& name);
// A program version: 1 to togetherLimits::kMostVersionBytes bytes of printable ASCII.
bool isVersionText(const std::string& version);
