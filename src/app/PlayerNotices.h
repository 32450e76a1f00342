#pragma once

// What the player is told when a document is refused or a save fails: an alert for what
// the player asked for (the words here), one line on standard error for what the program
// did by itself.

#include "app/Documents.h"
#include "platform/support/SupportDefs.h"

#include <string>

// The alert's title and text for a document refused at opening: the file's name and why.
std::string openRefusedTitle(const char* leaf);
std::string openRefusedText(const char* leaf, documentRefusal why, documentKind kind);

// The words for why writing the file at path failed, from the status the write answered:
// "There is no room left on the disk.", "The file is read-only.", ... The path is looked
// at to tell a read-only file from a folder the player may not write, and a read-only disk
// from both.
std::string saveFailureReason(status_t status, const char* path);
// The alert's title and text for a failed save.
std::string saveFailedTitle(const char* leaf);
std::string saveFailedText(const char* leaf, status_t status, const char* path);
// Whether the document could not be written there at all, so that another place may work
// (the player is offered the save panel again), rather than that writing it went wrong.
bool anotherPlaceMayWork(status_t status);

// A document named in the settings and refused at start-up, as the line says it:
// "<path>: not a key configuration; <what happens instead>".
std::string startRefusalLine(const char* path, documentRefusal why, documentKind kind,
                             const char* instead);

// Writes "quellorbs: " and the line to standard error.
void noteOnStandardError(const std::string& line);
