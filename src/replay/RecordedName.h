#pragma once

#include <string>

// A player's name as a recording of a round played together keeps it: 1 to
// replayFormat::kMostNameBytes bytes of well-formed UTF-8 with no control characters (C0,
// DEL, C1), so that what a replay shows or prints is always text.
bool isRecordableName(const std::string& name);
