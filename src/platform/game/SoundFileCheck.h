#pragma once

// Private to the platform layer: checks on sound files made before the mixer decodes them.

#include <cstddef>
#include <cstdint>

// Sound files larger than this are refused unread.
constexpr size_t kLargestSoundFile = 64 * 1024 * 1024;

// False for an AIFF file whose chunks run past its end or whose COMM chunk announces more
// sample frames than its SSND chunk holds: the mixer would reserve memory for all that was
// announced. Other files pass, for the mixer to judge.
bool soundFileHoldsWhatItAnnounces(const uint8_t* bytes, size_t size);
