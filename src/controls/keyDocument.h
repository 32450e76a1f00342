#pragma once

// A key configuration document: the map's archive as one flattened message, the whole
// content of the file. The player's documents and the shipped presets are written alike.

#include "platform/support/SupportDefs.h"

class keyMapper;

// Replaces the file at path with the map's document, whole or not at all. The archive's
// error when the map cannot be archived (nothing is written), else replace_file's answer.
status_t writeKeyDocument(const keyMapper& map, const char* path);
