#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The 80-bit IEEE extended form that an AIFF COMM chunk uses for its sample rate.
void encodeExtended(double value, uint8_t out[10]);

// Writes samples (each in -1..1, clamped) as a 16-bit mono AIFF file. Returns false when
// the file cannot be written.
bool writeAiff(const std::string& path, const std::vector<float>& samples, uint32_t sampleRate);
