#pragma once

// Open modes, limits and error codes of the storage kit (files, directories, entries,
// paths and attributes over POSIX).

#include "platform/support/SupportDefs.h"

// Open modes of BFile: one access mode, or'ed with any of the flags below it.
enum : uint32
{
    B_READ_ONLY = 0x0000,
    B_WRITE_ONLY = 0x0001,
    B_READ_WRITE = 0x0002,
    B_ACCESS_MODE_MASK = 0x0003,
    B_CREATE_FILE = 0x0200,    // create the file when it is missing
    B_ERASE_FILE = 0x0400,     // empty it on opening (needs write access)
    B_FAIL_IF_EXISTS = 0x0800, // with B_CREATE_FILE: fail if the entry exists
    B_OPEN_AT_END = 0x1000,    // every write appends
};

// The kinds of entries a file panel offers for choosing.
enum : uint32
{
    B_FILE_NODE = 0x01,
    B_SYMLINK_NODE = 0x02,
    B_DIRECTORY_NODE = 0x04,
    B_ANY_NODE = 0x07,
};

const size_t B_FILE_NAME_LENGTH = 256;
const size_t B_PATH_NAME_LENGTH = 1024;
const size_t B_ATTR_NAME_LENGTH = 256;
const size_t B_MIME_TYPE_LENGTH = 256;

// Errors of the storage kit that the general codes of SupportDefs.h do not cover.
enum : status_t
{
    B_IS_A_DIRECTORY = B_NO_MEMORY + 0x6001,
    B_NAME_TOO_LONG = B_NO_MEMORY + 0x6002,
    B_LINK_LIMIT = B_NO_MEMORY + 0x6003,
    B_DEVICE_FULL = B_NO_MEMORY + 0x6004,
    B_READ_ONLY_DEVICE = B_NO_MEMORY + 0x6005,
    B_DIRECTORY_NOT_EMPTY = B_NO_MEMORY + 0x6006,
};
