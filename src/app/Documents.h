#pragma once

// Reading the player's documents: one flattened message at the start of a file, checked for
// its kind, and the key map a key configuration document holds.

#include <string>

class BMessage;
class BDataIO;
class keyMapper;

// Why a document was not taken, in the words the player is told (documentRefusalText).
enum class documentRefusal
{
    kNone,       // taken
    kCannotRead, // the file cannot be opened or read
    kDamaged,    // a message cut short or malformed, or an empty file
    kWrongKind,  // no message at all, or a message of another kind of document
};

// The kinds of document the player opens and saves.
enum class documentKind
{
    kKeyConfig,
    kWindowConfig,
};

// One flattened message from the start of the stream; what follows it is not read. Bytes
// that do not begin as a flattened message does are of the wrong kind; one that begins so
// but does not read whole is damaged.
documentRefusal readDocument(BDataIO* stream, BMessage* document);
// The same from the file at path.
documentRefusal readDocument(const char* path, BMessage* document);

// Whether the message is a window configuration document: the code 'arch', whatever its
// fields.
documentRefusal windowConfigRefusal(const BMessage& document);

// A new key map of the document's tables (the caller owns it), or null when they are not a
// whole map; why then says whether the message holds no key map at all (a layout, for one)
// or a damaged one.
keyMapper* keyMapperFromDocument(const BMessage& document, documentRefusal* why = nullptr);

// "This file is damaged.", "This file is not a key configuration.", ...
const char* documentRefusalText(documentRefusal why, documentKind kind);
