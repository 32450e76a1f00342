#pragma once

// The best records of a folder of score files, read back for the high-score table. Every
// file there is outside bytes: a file too large, damaged, or not a score record at all is
// skipped, never trusted, and named in one line on standard error.

#include "platform/support/SupportDefs.h"

#include <cstddef>
#include <string>
#include <vector>

// One record as the table shows it.
struct scoreEntry
{
    float score = 0;
    std::string player;
    int32 created = 0; // seconds since 1970; 0 when unknown
};

struct scoreTable
{
    std::vector<scoreEntry> entries; // best first
    int32 newest = -1;               // the index of the most recently made record, or -1
};

// Larger files are no score record of this program's and are not read.
const size_t kMaxScoreFileSize = 16 * 1024;
// Longer player names are refused (the program never writes one).
const size_t kMaxPlayerNameLength = 64;

// Reads one score file's contents: true, with the record in entry, for a whole valid
// record with a finite, non-negative score and a printable player name of at most
// kMaxPlayerNameLength bytes; false, entry untouched, for anything else.
bool readScoreRecord(const void* bytes, size_t size, scoreEntry* entry);

// The count best records of the regular files in folder (hidden files left out), highest
// score first, equal scores the earlier first. newest marks the most recently made of all
// the folder's records when it is among them. Empty for a folder that cannot be read.
scoreTable readScoreTable(const char* folder, size_t count);
