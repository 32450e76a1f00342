#pragma once

#include "platform/support/SupportDefs.h"

class BMessage;
class BNetBuffer;

// Appends one payload: uint16 length (the archive's flattened size + 10), the int32 kind
// code, then the archive as an int32 length and its flattened bytes. B_BAD_VALUE, with
// nothing appended, for an archive larger than a reader takes.
status_t appendPayload(BNetBuffer& buffer, int32 kind, const BMessage& archive);
