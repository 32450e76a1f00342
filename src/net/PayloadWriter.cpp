/*
 * Frames one archive in the layout that PayloadAssembler reads.
 */
#include "net/PayloadWriter.h"

#include "net/NetLimits.h"
#include "platform/app/Message.h"
#include "platform/net/NetBuffer.h"

status_t appendPayload(BNetBuffer& buffer, int32 kind, const BMessage& archive)
{
    ssize_t archiveBytes = archive.FlattenedSize();
    // Tested before anything is appended, so a refusal leaves the buffer as it was.
    if (archiveBytes <= 0 || static_cast<size_t>(archiveBytes) > netLimits::kLargestArchiveBytes)
        return B_BAD_VALUE;
    // The length covers the whole payload, itself included: a 20-byte archive gives 30.
    buffer.AppendUint16(static_cast<uint16>(archiveBytes + netLimits::kPayloadHeaderBytes));
    buffer.AppendInt32(kind);
    return buffer.AppendMessage(archive);
}
