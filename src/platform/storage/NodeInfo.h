#pragma once

// The file type of a node: its MIME type, stored as the extended attribute
// "user.mime_type" holding the plain type string (the freedesktop convention).

#include "platform/support/SupportDefs.h"

class BNode;

class BNodeInfo
{
public:
    BNodeInfo() = default;
    // The node must stay open while this object uses it.
    explicit BNodeInfo(BNode* node);

    status_t SetTo(BNode* node);
    status_t InitCheck() const { return mStatus; }

    // Sets the type ("type/subtype", shorter than B_MIME_TYPE_LENGTH); null removes it.
    status_t SetType(const char* type);
    // Copies the type into buffer, which holds B_MIME_TYPE_LENGTH bytes.
    // B_ENTRY_NOT_FOUND when the node has no type.
    status_t GetType(char* buffer) const;

private:
    BNode* mNode = nullptr;
    status_t mStatus = B_NO_INIT;
};
