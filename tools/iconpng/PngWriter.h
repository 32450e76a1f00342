#pragma once

// A PNG file of 8-bit RGBA pixels, written with deflate's stored blocks: no compression,
// so no library, and every viewer reads it.

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels, four bytes each, row by row from the top. False when the
// file cannot be written or the sizes do not match.
bool writeRgbaPng(const std::string& path, const std::vector<uint8_t>& rgba, uint32_t width,
                  uint32_t height);
