#pragma once

// Reading the player's documents: one flattened message at the start of a file, and the key
// map a key configuration document holds.

class BDataIO;
class BMessage;
class keyMapper;

// One flattened message from the start of the stream; what follows it is not read.
bool readDocument(BDataIO* stream, BMessage* document);
// The same from the file at path; false when it cannot be opened.
bool readDocument(const char* path, BMessage* document);

// A new key map of the document's tables (the caller owns it), or null when they are not a
// whole map.
keyMapper* keyMapperFromDocument(const BMessage& document);
