#pragma once

// What an application records in its own executable file: its signature and its launch
// flags, kept as the typed attributes "BEOS:APP_SIG" ('MIMS', the signature with its
// terminating null) and "BEOS:APP_FLAGS" ('APPF', one uint32). Attributes do not need a
// writable descriptor, so a running executable opened read-only can take them.

#include "platform/support/SupportDefs.h"

class BFile;

const type_code B_APP_FLAGS_TYPE = 'APPF';

// Launch flags.
enum : uint32
{
    B_SINGLE_LAUNCH = 0x0,
    B_MULTIPLE_LAUNCH = 0x1,
    B_EXCLUSIVE_LAUNCH = 0x2,
    B_LAUNCH_MASK = 0x3,
    B_BACKGROUND_APP = 0x4,
    B_ARGV_ONLY = 0x8,
};

class BAppFileInfo
{
public:
    BAppFileInfo() = default;
    // The file must stay open while this object uses it.
    explicit BAppFileInfo(BFile* file);
    status_t SetTo(BFile* file);
    status_t InitCheck() const { return mStatus; }

    // signature: "type/subtype", shorter than B_MIME_TYPE_LENGTH. B_BAD_VALUE otherwise.
    status_t SetSignature(const char* signature);
    // Copies the signature into buffer, which holds B_MIME_TYPE_LENGTH bytes;
    // B_ENTRY_NOT_FOUND when the file has none, B_BAD_DATA when the stored one is malformed.
    status_t GetSignature(char* buffer) const;
    status_t SetAppFlags(uint32 flags);
    status_t GetAppFlags(uint32* flags) const;

private:
    BFile* mFile = nullptr;
    status_t mStatus = B_NO_INIT;
};
