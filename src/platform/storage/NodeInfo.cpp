/*
 * Stores, removes and reads the MIME type of a node that someone else owns. SetTo borrows an open
 * BNode, and SetType and GetType then use its descriptor directly, because the value is plain text
 * without the type code that BNode's own attribute calls put in front. Types are checked both when
 * written and when read, since other programs can set the same attribute.
 */
#include "platform/storage/NodeInfo.h"

#include "platform/storage/Node.h"
#include "platform/storage/StorageDefs.h"
#include "platform/storage/StorageSupport.h"

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace {

const char kTypeAttribute[] = "user.mime_type";

// "type/subtype": one slash with text on both sides, printable ASCII without spaces.
bool isValidType(const char* type, size_t length)
{
    if (length == 0 || length >= B_MIME_TYPE_LENGTH)
        return false;
    const char* end = type + length;
    const char* slash = static_cast<const char*>(std::memchr(type, '/', length));
    // "text/plain" passes, while "/plain", "text/" and "a/b/c" each fail one of these tests.
    if (slash == nullptr || slash == type || slash + 1 == end ||
        std::memchr(slash + 1, '/', end - slash - 1) != nullptr)
        return false;
    for (const char* c = type; c != end; ++c) {
        // Bytes above 127 are refused whether char is signed or not: they are then either negative
        // or at least 127.
        if (*c <= ' ' || *c >= 127)
            return false;
    }
    return true;
}

} // namespace

BNodeInfo::BNodeInfo(BNode* node)
{
    SetTo(node);
}

status_t BNodeInfo::SetTo(BNode* node)
{
    mNode = nullptr;
    if (node == nullptr || node->InitCheck() != B_OK) {
        mStatus = B_BAD_VALUE;
        return mStatus;
    }
    mNode = node;
    mStatus = B_OK;
    return mStatus;
}

status_t BNodeInfo::SetType(const char* type)
{
    // mNode is null unless mStatus is B_OK, so the order of the tests matters. The node is asked
    // again because it may have been unset since SetTo.
    if (mStatus != B_OK || mNode->InitCheck() != B_OK)
        return B_NO_INIT;
    int fd = mNode->descriptor();
    if (type == nullptr) {
        // Removing a type that was not set counts as success.
        if (fremovexattr(fd, kTypeAttribute) != 0 && errno != ENODATA)
            return storage::statusFromErrno(errno);
        return B_OK;
    }
    size_t length = std::strlen(type);
    if (!isValidType(type, length))
        return B_BAD_VALUE;
    if (fsetxattr(fd, kTypeAttribute, type, length, 0) != 0)
        return storage::statusFromErrno(errno);
    return B_OK;
}

status_t BNodeInfo::GetType(char* buffer) const
{
    if (buffer == nullptr)
        return B_BAD_VALUE;
    if (mStatus != B_OK || mNode->InitCheck() != B_OK)
        return B_NO_INIT;
    char value[B_MIME_TYPE_LENGTH];
    // Up to 255 bytes are accepted, which leaves room for the terminator in the caller's buffer. A
    // longer value fails with ERANGE and is reported as bad data.
    ssize_t length = fgetxattr(mNode->descriptor(), kTypeAttribute, value, sizeof(value) - 1);
    if (length < 0)
        return errno == ERANGE ? B_BAD_DATA : storage::statusFromErrno(errno);
    // Other programs may store the type with its terminator.
    if (length > 0 && value[length - 1] == '\0')
        --length;
    if (!isValidType(value, static_cast<size_t>(length)))
        return B_BAD_DATA;
    std::memcpy(buffer, value, static_cast<size_t>(length));
    buffer[length] = '\0';
    return B_OK;
}
