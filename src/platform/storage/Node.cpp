/*
 * Opens a file or folder by descriptor and keeps typed attributes on it. Each SetTo form reduces
 * its argument to a path and, when that is valid, ends in openNode, which records the descriptor,
 * path and status together. The attribute calls work on the descriptor, so they stay with the
 * opened node even if its path is renamed meanwhile. Reading goes through readRawAttr, which
 * fetches type code and data as one string for its callers to split.
 */
#include "platform/storage/Node.h"

#include "platform/storage/Entry.h"
#include "platform/storage/StorageDefs.h"
#include "platform/storage/StorageSupport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const size_t kTypeCodeSize = sizeof(type_code);

// Linux leaves the "user." namespace to ordinary programs, hence the prefix. The length test
// counts the name without it, and out is untouched when the name is refused.
bool attributeName(const char* name, std::string* out)
{
    if (name == nullptr || name[0] == '\0' || std::strlen(name) >= B_ATTR_NAME_LENGTH)
        return false;
    *out = std::string("user.") + name;
    return true;
}

// The value must hold at least kTypeCodeSize bytes, which readRawAttr checks before it answers
// B_OK. Copying avoids reading a type_code from an address that may not be aligned for it.
type_code typeOf(const std::string& value)
{
    type_code type;
    std::memcpy(&type, value.data(), kTypeCodeSize);
    return type;
}

} // namespace

BNode::BNode(const char* path)
{
    SetTo(path);
}

BNode::BNode(const entry_ref* ref)
{
    SetTo(ref);
}

BNode::BNode(const BEntry* entry)
{
    SetTo(entry);
}

BNode::~BNode()
{
    BNode::Unset();
}

status_t BNode::SetTo(const char* path)
{
    Unset();
    if (path == nullptr || path[0] == '\0') {
        mStatus = B_BAD_VALUE;
        return mStatus;
    }
    // Read-only access lets folders be opened too, since open refuses them for writing.
    return openNode(storage::cleanPath(path), O_RDONLY);
}

status_t BNode::SetTo(const entry_ref* ref)
{
    if (ref == nullptr || ref->directory.empty() || ref->name.empty()) {
        Unset();
        mStatus = B_BAD_VALUE;
        return mStatus;
    }
    return SetTo(storage::joinPath(ref->directory, ref->name).c_str());
}

status_t BNode::SetTo(const BEntry* entry)
{
    if (entry == nullptr || entry->InitCheck() != B_OK) {
        Unset();
        mStatus = B_BAD_VALUE;
        return mStatus;
    }
    return SetTo(entry->pathName().c_str());
}

void BNode::Unset()
{
    if (mFd >= 0)
        close(mFd);
    mFd = -1;
    mPath.clear();
    mStatus = B_NO_INIT;
}

// Any node held before is closed first, so a failed open leaves no descriptor and an empty path,
// with the reason in mStatus. An empty path means that cleanPath could not find the working
// directory.
status_t BNode::openNode(const std::string& path, int flags, int mode)
{
    if (mFd >= 0)
        close(mFd);
    mFd = -1;
    mPath.clear();
    if (path.empty()) {
        mStatus = B_ERROR;
        return mStatus;
    }
    int fd = storage::retryInterrupted([&] { return open(path.c_str(), flags | O_CLOEXEC, mode); });
    if (fd < 0) {
        mStatus = storage::statusFromErrno(errno);
        return mStatus;
    }
    mFd = fd;
    mPath = path;
    mStatus = B_OK;
    return mStatus;
}

status_t BNode::readRawAttr(const char* name, std::string* value) const
{
    if (mStatus != B_OK)
        return B_NO_INIT;
    std::string fullName;
    if (!attributeName(name, &fullName))
        return B_BAD_VALUE;
    // The value may change between asking its size and reading it; try again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // A null buffer of size 0 asks for the stored size without reading the value.
        ssize_t size = fgetxattr(mFd, fullName.c_str(), nullptr, 0);
        if (size < 0)
            return storage::statusFromErrno(errno);
        value->resize(static_cast<size_t>(size));
        ssize_t read = fgetxattr(mFd, fullName.c_str(), &(*value)[0], value->size());
        if (read >= 0) {
            // The value may have shrunk since its size was asked, so the string is cut to what was
            // really read.
            value->resize(static_cast<size_t>(read));
            if (value->size() < kTypeCodeSize)
                return B_BAD_DATA;
            return B_OK;
        }
        // ERANGE means that the value grew past the buffer, the one failure worth another round.
        // After four such rounds the answer is B_ERROR.
        if (errno != ERANGE)
            return storage::statusFromErrno(errno);
    }
    return B_ERROR;
}

ssize_t BNode::ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
                        size_t size) const
{
    if (offset < 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    std::string value;
    status_t status = readRawAttr(name, &value);
    if (status != B_OK)
        return status;
    if (type != B_ANY_TYPE && typeOf(value) != type)
        return B_BAD_TYPE;
    size_t dataSize = value.size() - kTypeCodeSize;
    // An offset at or past the end of the data reads nothing and is no error. This test also keeps
    // the subtraction below from wrapping around.
    if (static_cast<uint64>(offset) >= dataSize)
        return 0;
    // With 10 stored bytes there are 6 of data, so reading 8 from offset 4 copies min(8, 6 - 4) =
    // 2.
    size_t count = std::min(size, dataSize - static_cast<size_t>(offset));
    std::memcpy(buffer, value.data() + kTypeCodeSize + offset, count);
    return static_cast<ssize_t>(count);
}

ssize_t BNode::WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                         size_t size)
{
    if (mStatus != B_OK)
        return B_NO_INIT;
    std::string fullName;
    if (!attributeName(name, &fullName) || offset < 0 || (buffer == nullptr && size > 0))
        return B_BAD_VALUE;
    std::string value;
    // A write further in must keep the data around it, so the old value is loaded first. A missing
    // attribute starts as a blank type code, while any other read error stops the write before
    // anything is stored.
    if (offset > 0) {
        status_t status = readRawAttr(name, &value);
        if (status != B_OK && status != B_ENTRY_NOT_FOUND)
            return status;
        if (status != B_OK)
            value.assign(kTypeCodeSize, '\0');
    } else {
        value.assign(kTypeCodeSize, '\0');
    }
    std::memcpy(&value[0], &type, kTypeCodeSize);
    // Writing 3 bytes at offset 2 of a new attribute gives end = 4 + 2 + 3 = 9, and the two
    // skipped data bytes become zero. A longer old value keeps its tail.
    size_t end = kTypeCodeSize + static_cast<size_t>(offset) + size;
    if (value.size() < end)
        value.resize(end, '\0');
    if (size > 0)
        std::memcpy(&value[kTypeCodeSize + offset], buffer, size);
    if (fsetxattr(mFd, fullName.c_str(), value.data(), value.size(), 0) != 0)
        return storage::statusFromErrno(errno);
    return static_cast<ssize_t>(size);
}

status_t BNode::RemoveAttr(const char* name)
{
    if (mStatus != B_OK)
        return B_NO_INIT;
    std::string fullName;
    if (!attributeName(name, &fullName))
        return B_BAD_VALUE;
    // Removing an attribute that is not there is an error here: ENODATA comes back as
    // B_ENTRY_NOT_FOUND.
    if (fremovexattr(mFd, fullName.c_str()) != 0)
        return storage::statusFromErrno(errno);
    return B_OK;
}

status_t BNode::GetAttrInfo(const char* name, attr_info* info) const
{
    if (info == nullptr)
        return B_BAD_VALUE;
    std::string value;
    status_t status = readRawAttr(name, &value);
    if (status != B_OK)
        return status;
    info->type = typeOf(value);
    info->size = static_cast<off_t>(value.size() - kTypeCodeSize);
    return B_OK;
}
