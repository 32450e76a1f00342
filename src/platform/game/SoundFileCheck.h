#pragma once

// Private to the platform layer: checks on sound files made before the mixer decodes them.

#include <cstddef>
#include <cstdint>

// Sound files larger than this are refused unread.
constexpr size_t kLargestSoundFile = 64 * 1024 * 1024;

// The mixer converts a whole sound to the device's rate, channels and samples as it loads
// it; a sound that would take more memory than this once converted is refused.
constexpr uint64_t kLargestDecodedSound = 256 * 1024 * 1024;

// Sample rates outside these are refused: a tiny file at a few frames a second would be
// stretched to gigabytes at the device's rate.
constexpr double kLowestSampleRate = 4000;
constexpr double kHighestSampleRate = 768000;

// False for an AIFF (or AIFF-C) or WAV file whose chunks run past its end, whose COMM (or "fmt ")
// chunk announces more sample frames than its SSND (or "data") chunk holds, or whose sample
// rate and length would decode to more than kLargestDecodedSound: the mixer would reserve
// memory for all of it. Files of other kinds pass, for the mixer to judge.
bool soundFileIsSafeToDecode(const uint8_t* bytes, size_t size);
