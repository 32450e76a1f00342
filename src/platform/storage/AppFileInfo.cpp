/*
 * Reads and writes an application's signature and launch flags as attributes of a BFile that the
 * caller owns. SetTo sets mFile and mStatus together, and the accessors test mStatus first, so
 * they never reach a null file. Attribute calls answer a length or a negative error, which is
 * passed on as the status.
 */
#include "platform/storage/AppFileInfo.h"

#include "platform/storage/File.h"
#include "platform/storage/StorageDefs.h"

#include <cstring>

namespace {

const char* const kSignatureAttribute = "BEOS:APP_SIG";
const char* const kFlagsAttribute = "BEOS:APP_FLAGS";

// The first slash must have text on both sides: "application/x-demo" passes, "/x-demo" and
// "application/" do not. The length limit leaves room for the terminating null.
bool validSignature(const char* signature)
{
    if (signature == nullptr)
        return false;
    size_t length = std::strlen(signature);
    const char* slash = std::strchr(signature, '/');
    return length > 0 && length < B_MIME_TYPE_LENGTH && slash != nullptr && slash != signature &&
           slash[1] != '\0';
}

} // namespace

BAppFileInfo::BAppFileInfo(BFile* file)
{
    SetTo(file);
}

status_t BAppFileInfo::SetTo(BFile* file)
{
    // Dropping the old file first keeps a failed SetTo from leaving the object attached to it.
    mFile = nullptr;
    if (file == nullptr || file->InitCheck() != B_OK)
        return mStatus = B_BAD_VALUE;
    mFile = file;
    return mStatus = B_OK;
}

status_t BAppFileInfo::SetSignature(const char* signature)
{
    if (mStatus != B_OK)
        return B_NO_INIT;
    if (!validSignature(signature))
        return B_BAD_VALUE;
    // The null is stored too, since GetSignature refuses a value that does not end in one.
    ssize_t written = mFile->WriteAttr(kSignatureAttribute, B_MIME_STRING_TYPE, 0, signature,
                                       std::strlen(signature) + 1);
    return written < 0 ? static_cast<status_t>(written) : B_OK;
}

status_t BAppFileInfo::GetSignature(char* buffer) const
{
    if (mStatus != B_OK)
        return B_NO_INIT;
    if (buffer == nullptr)
        return B_BAD_VALUE;
    // The extra byte leaves room for a length above the limit, which the check below then refuses.
    char stored[B_MIME_TYPE_LENGTH + 1];
    ssize_t length =
        mFile->ReadAttr(kSignatureAttribute, B_MIME_STRING_TYPE, 0, stored, sizeof(stored));
    if (length < 0)
        return static_cast<status_t>(length);
    // A stored signature ends in its null within the buffer's room.
    if (length == 0 || static_cast<size_t>(length) > B_MIME_TYPE_LENGTH ||
        stored[length - 1] != '\0')
        return B_BAD_DATA;
    // The caller's buffer is written only after the checks, so an error leaves it untouched.
    std::memcpy(buffer, stored, static_cast<size_t>(length));
    return B_OK;
}

status_t BAppFileInfo::SetAppFlags(uint32 flags)
{
    if (mStatus != B_OK)
        return B_NO_INIT;
    ssize_t written = mFile->WriteAttr(kFlagsAttribute, B_APP_FLAGS_TYPE, 0, &flags, sizeof(flags));
    return written < 0 ? static_cast<status_t>(written) : B_OK;
}

status_t BAppFileInfo::GetAppFlags(uint32* flags) const
{
    if (mStatus != B_OK)
        return B_NO_INIT;
    if (flags == nullptr)
        return B_BAD_VALUE;
    uint32 stored = 0;
    ssize_t length = mFile->ReadAttr(kFlagsAttribute, B_APP_FLAGS_TYPE, 0, &stored, sizeof(stored));
    if (length < 0)
        return static_cast<status_t>(length);
    // Any other size is refused, as a shorter value would fill only part of stored.
    if (length != sizeof(stored))
        return B_BAD_DATA;
    *flags = stored;
    return B_OK;
}
