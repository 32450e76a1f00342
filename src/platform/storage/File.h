#pragma once

// A regular file opened for reading, writing or both (open modes in StorageDefs.h). It is
// a positioned stream, so messages unflatten from it and flatten into it.

#include "platform/storage/Node.h"
#include "platform/storage/StorageDefs.h"
#include "platform/support/DataIO.h"

class BDirectory;

class BFile : public BNode, public BPositionIO
{
public:
    BFile() = default;
    BFile(const char* path, uint32 openMode);
    BFile(const entry_ref* ref, uint32 openMode);
    BFile(const BEntry* entry, uint32 openMode);
    BFile(const BDirectory* directory, const char* path, uint32 openMode);
    ~BFile() override = default;

    // Opens the file, following links. B_ENTRY_NOT_FOUND when it is missing and not
    // created, B_FILE_EXISTS for B_FAIL_IF_EXISTS, B_IS_A_DIRECTORY for a directory,
    // B_NOT_ALLOWED without permission.
    status_t SetTo(const char* path, uint32 openMode);
    status_t SetTo(const entry_ref* ref, uint32 openMode);
    status_t SetTo(const BEntry* entry, uint32 openMode);
    status_t SetTo(const BDirectory* directory, const char* path, uint32 openMode);

    bool IsReadable() const;
    bool IsWritable() const;

    // Bytes moved, or a negative status.
    ssize_t Read(void* buffer, size_t size) override;
    ssize_t Write(const void* buffer, size_t size) override;
    ssize_t ReadAt(off_t position, void* buffer, size_t size);
    ssize_t WriteAt(off_t position, const void* buffer, size_t size);
    // The new position, or a negative status.
    off_t Seek(off_t position, int whence) override;
    off_t Position() const override;

    status_t GetSize(off_t* size) const;
    status_t SetSize(off_t size);

private:
    uint32 mOpenMode = 0;
};
