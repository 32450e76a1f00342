#pragma once

// Where the game keeps its own files: the names of its settings file and options folder in
// the settings folder and of its folders in the data folder, and the temporary files that
// its saves leave there when they are cut short.

#include "platform/storage/FileReplacement.h"

#include <ctime>
#include <vector>

namespace ownFiles {

constexpr const char* kSettingsFile = "Quellorbs_Settings";
// The player's options: the file kOptionsFile in the folder kOptionsFolder of the settings
// folder.
constexpr const char* kOptionsFolder = "quellorbs";
constexpr const char* kOptionsFile = "options";
constexpr const char* kKeyConfigs = "Key Configs";
constexpr const char* kWindowConfigs = "Window Configs";
constexpr const char* kScores = "Scores";

// A temporary file left alone for less than this before the start is kept: it may be
// another running copy's, whose save is still reaching the disk before its rename.
constexpr time_t kTemporaryFileGrace = 60;

} // namespace ownFiles

// The places where the game replaces its files whole: every file of its document and score
// folders, its settings file in the settings folder that other programs share too, and its
// options file. A place whose folder cannot be found (no home) is left out; nothing is made.
std::vector<replacement_place> ownReplacementPlaces();

// Removes from those places the temporary files that saves cut short left, last modified
// longer than the grace before startedAt; any other file stays. Returns how many went.
int removeLeftoverTemporaries(time_t startedAt);
