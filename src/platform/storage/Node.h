#pragma once

// An open file or directory, and its typed attributes. Attributes are stored as extended
// attributes named "user.<name>", whose value is the 4-byte type code (little-endian, as
// in flattened messages) followed by the data. On a file system without extended
// attributes every attribute call answers an error (B_NOT_SUPPORTED).

#include "platform/support/SupportDefs.h"

#include <string>
#include <sys/types.h>

struct entry_ref;
class BEntry;

struct attr_info
{
    uint32 type;
    off_t size; // of the data, without the type code
};

class BNode
{
public:
    BNode() = default;
    explicit BNode(const char* path);
    explicit BNode(const entry_ref* ref);
    explicit BNode(const BEntry* entry);
    virtual ~BNode();
    BNode(const BNode&) = delete;
    BNode& operator=(const BNode&) = delete;

    // Opens the node at path, following links. The node stays open until Unset or the
    // destructor.
    status_t SetTo(const char* path);
    status_t SetTo(const entry_ref* ref);
    status_t SetTo(const BEntry* entry);
    virtual void Unset();
    status_t InitCheck() const { return mStatus; }

    // Reads up to size bytes of the attribute's data from offset: the number of bytes
    // read, or B_ENTRY_NOT_FOUND, B_BAD_TYPE when type is neither the attribute's nor
    // B_ANY_TYPE, B_BAD_DATA for a value too short to hold a type code.
    ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
                     size_t size) const;
    // Writes size bytes at offset into the attribute's data under the given type, creating
    // it; at offset 0 the old value is replaced. Answers the number of bytes written.
    ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                      size_t size);
    status_t RemoveAttr(const char* name);
    status_t GetAttrInfo(const char* name, attr_info* info) const;

    // The path the node was opened from, or "" when unset.
    const std::string& pathName() const { return mPath; }

protected:
    // The type of a node lives in an attribute of its own, without a type code.
    friend class BNodeInfo;

    // Opens path with the given POSIX flags and takes the descriptor; the status also
    // becomes InitCheck().
    status_t openNode(const std::string& path, int flags, int mode = 0);
    int descriptor() const { return mFd; }
    void setStatus(status_t status) { mStatus = status; }

private:
    // The whole stored value: type code and data. B_OK or an error.
    status_t readRawAttr(const char* name, std::string* value) const;

    int mFd = -1;
    std::string mPath;
    status_t mStatus = B_NO_INIT;
};
