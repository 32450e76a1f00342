/*
 * Holds only aliases and constants, with no code to run. Because errors are negative, a function
 * can answer a count or a status in one signed value, and its caller tells them apart by the sign.
 */
#pragma once

// Fixed-size integers, status codes and type codes shared by the whole platform layer.

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

typedef int32 status_t;
typedef int64 bigtime_t; // microseconds
typedef uint32 type_code;

// Status codes: 0 is success, every error is negative.
enum : status_t
{
    B_OK = 0,
    B_NO_ERROR = 0,
    B_ERROR = -1,
    // The lowest int32, written as a subtraction because 2147483648 does not fit an int. The codes
    // below add small offsets to it, so they stay negative and far from B_ERROR: B_BAD_VALUE is
    // -2147483643.
    B_NO_MEMORY = -2147483647 - 1,
    B_BAD_VALUE = B_NO_MEMORY + 5,
    B_MISMATCHED_VALUES = B_NO_MEMORY + 6,
    B_NAME_NOT_FOUND = B_NO_MEMORY + 7,
    B_NAME_IN_USE = B_NO_MEMORY + 8,
    B_TIMED_OUT = B_NO_MEMORY + 9,
    B_INTERRUPTED = B_NO_MEMORY + 10,
    B_WOULD_BLOCK = B_NO_MEMORY + 11,
    B_BAD_INDEX = B_NO_MEMORY + 16,
    B_BAD_TYPE = B_NO_MEMORY + 17,
    B_NOT_ALLOWED = B_NO_MEMORY + 18,
    B_NO_INIT = B_NO_MEMORY + 19,
    B_BAD_DATA = B_NO_MEMORY + 20,
    B_BAD_SEM_ID = B_NO_MEMORY + 0x1000,
    B_BAD_THREAD_ID = B_NO_MEMORY + 0x1001,
    B_BAD_PORT_ID = B_NO_MEMORY + 0x1002,
    B_IO_ERROR = B_NO_MEMORY + 0x2000,
    B_FILE_ERROR = B_NO_MEMORY + 0x2001,
    B_ENTRY_NOT_FOUND = B_NO_MEMORY + 0x2002,
    B_FILE_EXISTS = B_NO_MEMORY + 0x2003,
    B_NOT_A_DIRECTORY = B_NO_MEMORY + 0x2004,
    B_NOT_SUPPORTED = B_NO_MEMORY + 0x2005,
};

// Type codes of message fields and typed attributes.
enum : type_code
{
    // Multi-character constants have an implementation-defined value; GCC and Clang put the first
    // character in the highest byte, so 'ANYT' is 0x414E5954.
    B_ANY_TYPE = 'ANYT',
    B_BOOL_TYPE = 'BOOL',
    B_INT8_TYPE = 'BYTE',
    B_INT16_TYPE = 'SHRT',
    B_INT32_TYPE = 'LONG',
    B_INT64_TYPE = 'LLNG',
    B_FLOAT_TYPE = 'FLOT',
    B_DOUBLE_TYPE = 'DBLE',
    B_STRING_TYPE = 'CSTR',
    B_MIME_STRING_TYPE = 'MIMS',
    B_POINTER_TYPE = 'PNTR',
    B_RECT_TYPE = 'RECT',
    B_POINT_TYPE = 'BPNT',
    B_MESSAGE_TYPE = 'MSGG',
    B_REF_TYPE = 'RREF',
    B_RAW_TYPE = 'RAWT',
    B_TIME_TYPE = 'TIME',
};
