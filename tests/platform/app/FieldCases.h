/*
 * Builds a table of closures that lets one test body run over many message field types. Each row
 * can add, find, test for and replace a value of its type under a given field name. No value is
 * passed in: a closure derives it from an integer seed, so a test can add with seed 1, replace
 * with seed 2 and ask find whether the value for seed 2 came back. Most rows check a find through
 * findChecked; the message and raw rows do the same comparison by hand. The row closures capture
 * nothing, so rows can be copied and the table built afresh for each test.
 */
#pragma once

// One row per field type, shared by the field and the flattening tests.

#include "platform/app/Message.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace fieldcases {

// One row per field type: how to add two distinct values, find one, and replace one.
struct FieldCase
{
    const char* label;
    type_code type;
    // The int is the seed. Two seeds give distinct bools only if one is odd and one even: 1 and 2
    // give true and false, 1 and 3 both give true. Keep seeds small and not negative, since int8
    // holds no more than 127 and the int32 row multiplies by 100000, which overflows from 21475
    // on.
    std::function<status_t(BMessage&, const char*, int)> add;
    // Finds value number index; answers the status and whether the value is the one added
    // with that seed. The out value starts as a sentinel that must survive a failed Find.
    std::function<status_t(const BMessage&, const char*, int32, int, bool*)> find;
    // Asks about one index, not just the name, so a test can see where the values end: after two
    // adds, index 1 is there and index 2 is not.
    std::function<bool(const BMessage&, const char*, int32)> has;
    // Takes the seed of the new value; it has to differ from the seed used to add, or a Replace
    // that did nothing would look like success.
    std::function<status_t(BMessage&, const char*, int)> replace;
    // Replaces value number index, for the types that have a Replace with an index; empty
    // for the others.
    std::function<status_t(BMessage&, const char*, int32, int)> replaceAt = nullptr;
};

inline std::string text(int seed)
{
    return "value " + std::to_string(seed);
}

// Refs for different seeds share the directory and differ in the leaf name alone, so telling seed
// 1 from seed 2 depends on the name being kept.
inline entry_ref ref(int seed)
{
    return entry_ref("/home/ann/Key Configs", text(seed).c_str());
}

// Only the float depends on the seed; the code and the string are the same for each one. The find
// closure of the message row relies on this shape: code 'ack!', iFQ equal to the seed, and two
// field names.
inline BMessage nested(int seed)
{
    BMessage message('ack!');
    message.AddString("class", "quaternion");
    message.AddFloat("iFQ", static_cast<float>(seed));
    return message;
}

// Runs one Find and judges the out value by its status: on B_OK it must equal expected, otherwise
// it must still equal sentinel. The two must differ, or a Find that reports success without
// writing would pass. A true match does not mean the value was found, so callers have to check the
// returned status as well.
template <typename T, typename FindFn>
status_t findChecked(FindFn findFn, T expected, T sentinel, bool* matches)
{
    T out = sentinel;
    status_t status = findFn(&out);
    *matches = status == B_OK ? out == expected : out == sentinel;
    return status;
}

// Rows that stop after replace leave replaceAt empty, and calling an empty std::function throws,
// so test it before the call. It is set for bool, int16, int32, float and string.
inline std::vector<FieldCase> fieldCases()
{
    std::vector<FieldCase> cases;
    cases.push_back({"bool", B_BOOL_TYPE,
                     [](BMessage& m, const char* n, int s) { return m.AddBool(n, s % 2 == 1); },
                     [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
                         // With just two possible values, the sentinel has to be the opposite of
                         // what is expected: seed 1 expects true and starts from false.
                         return findChecked<bool>([&](bool* o) { return m.FindBool(n, i, o); },
                                                  s % 2 == 1, s % 2 == 0, ok);
                     },
                     [](const BMessage& m, const char* n, int32 i) { return m.HasBool(n, i); },
                     [](BMessage& m, const char* n, int s) { return m.ReplaceBool(n, s % 2 == 1); },
                     [](BMessage& m, const char* n, int32 i, int s) {
                         return m.ReplaceBool(n, i, s % 2 == 1);
                     }});
    cases.push_back({"int8", B_INT8_TYPE,
                     [](BMessage& m, const char* n, int s) { return m.AddInt8(n, int8(s)); },
                     [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
                         // The sentinel is -99 because it must fit in eight bits; the -999 of the
                         // wider types would be cut down to 25, which is also the value for seed
                         // 25.
                         return findChecked<int8>([&](int8* o) { return m.FindInt8(n, i, o); },
                                                  int8(s), -99, ok);
                     },
                     [](const BMessage& m, const char* n, int32 i) { return m.HasInt8(n, i); },
                     [](BMessage& m, const char* n, int s) { return m.ReplaceInt8(n, int8(s)); }});
    cases.push_back({"int16", B_INT16_TYPE,
                     [](BMessage& m, const char* n, int s) { return m.AddInt16(n, int16(s)); },
                     [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
                         return findChecked<int16>([&](int16* o) { return m.FindInt16(n, i, o); },
                                                   int16(s), -999, ok);
                     },
                     [](const BMessage& m, const char* n, int32 i) { return m.HasInt16(n, i); },
                     [](BMessage& m, const char* n, int s) { return m.ReplaceInt16(n, int16(s)); },
                     [](BMessage& m, const char* n, int32 i, int s) {
                         return m.ReplaceInt16(n, i, int16(s));
                     }});
    // Seed 1 gives 100000, which does not fit in 16 bits, so a value narrowed on its way through
    // the message would not compare equal.
    cases.push_back(
        {"int32", B_INT32_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddInt32(n, s * 100000); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<int32>([&](int32* o) { return m.FindInt32(n, i, o); }, s * 100000,
                                       -999, ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasInt32(n, i); },
         [](BMessage& m, const char* n, int s) { return m.ReplaceInt32(n, s * 100000); },
         [](BMessage& m, const char* n, int32 i, int s) {
             return m.ReplaceInt32(n, i, s * 100000);
         }});
    // The shift puts the seed above the low 32 bits. Seed 1 becomes 1099511627776, whose low half
    // is zero, so losing the high half would give 0.
    cases.push_back(
        {"int64", B_INT64_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddInt64(n, int64(s) << 40); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<int64>([&](int64* o) { return m.FindInt64(n, i, o); },
                                       int64(s) << 40, -999, ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasInt64(n, i); },
         [](BMessage& m, const char* n, int s) { return m.ReplaceInt64(n, int64(s) << 40); }});
    // Halves are exact in binary, so comparing with == is dependable, while odd seeds still carry
    // a fraction that a trip through an integer would lose: seed 3 gives 1.5.
    cases.push_back({"float", B_FLOAT_TYPE,
                     [](BMessage& m, const char* n, int s) { return m.AddFloat(n, s * 0.5f); },
                     [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
                         return findChecked<float>([&](float* o) { return m.FindFloat(n, i, o); },
                                                   s * 0.5f, -999.0f, ok);
                     },
                     [](const BMessage& m, const char* n, int32 i) { return m.HasFloat(n, i); },
                     [](BMessage& m, const char* n, int s) { return m.ReplaceFloat(n, s * 0.5f); },
                     [](BMessage& m, const char* n, int32 i, int s) {
                         return m.ReplaceFloat(n, i, s * 0.5f);
                     }});
    // A third has no exact float form, so a double that passed through a float would come back
    // different. Seeds divisible by 3 do not show this, as seed 3 gives exactly 1.0.
    cases.push_back(
        {"double", B_DOUBLE_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddDouble(n, s / 3.0); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<double>([&](double* o) { return m.FindDouble(n, i, o); }, s / 3.0,
                                        -999.0, ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasDouble(n, i); },
         [](BMessage& m, const char* n, int s) { return m.ReplaceDouble(n, s / 3.0); }});
    // Adding passes a std::string and replacing passes a C string, so the row covers both kinds of
    // argument.
    cases.push_back(
        {"string", B_STRING_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddString(n, text(s)); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<std::string>([&](std::string* o) { return m.FindString(n, i, o); },
                                             text(s), "sentinel", ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasString(n, i); },
         [](BMessage& m, const char* n, int s) { return m.ReplaceString(n, text(s).c_str()); },
         [](BMessage& m, const char* n, int32 i, int s) {
             return m.ReplaceString(n, i, text(s).c_str());
         }});
    // The addresses are made from the seed and must not be followed. Seed 1 gives 4096, and the
    // sentinel address 1 is no multiple of 4096, so the two cannot be confused.
    cases.push_back({"pointer", B_POINTER_TYPE,
                     [](BMessage& m, const char* n, int s) {
                         return m.AddPointer(n, reinterpret_cast<void*>(uintptr_t(s) * 4096));
                     },
                     [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
                         return findChecked<void*>([&](void** o) { return m.FindPointer(n, i, o); },
                                                   reinterpret_cast<void*>(uintptr_t(s) * 4096),
                                                   reinterpret_cast<void*>(1), ok);
                     },
                     [](const BMessage& m, const char* n, int32 i) { return m.HasPointer(n, i); },
                     [](BMessage& m, const char* n, int s) {
                         return m.ReplacePointer(n, reinterpret_cast<void*>(uintptr_t(s) * 4096));
                     }});
    cases.push_back(
        {"rect", B_RECT_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddRect(n, BRect(s, 2, 300, 400.5f)); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             // Only the left edge varies with the seed. The sentinel differs in all four edges for
             // seeds that are not negative, so a partly written rectangle matches neither value.
             return findChecked<BRect>([&](BRect* o) { return m.FindRect(n, i, o); },
                                       BRect(s, 2, 300, 400.5f), BRect(-1, -2, -3, -4), ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasRect(n, i); },
         [](BMessage& m, const char* n, int s) {
             return m.ReplaceRect(n, BRect(s, 2, 300, 400.5f));
         }});
    cases.push_back(
        {"point", B_POINT_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddPoint(n, BPoint(s, -7.25f)); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<BPoint>([&](BPoint* o) { return m.FindPoint(n, i, o); },
                                        BPoint(s, -7.25f), BPoint(-1, -1), ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasPoint(n, i); },
         [](BMessage& m, const char* n, int s) { return m.ReplacePoint(n, BPoint(s, -7.25f)); }});
    cases.push_back({"message", B_MESSAGE_TYPE,
                     [](BMessage& m, const char* n, int s) {
                         // The value needs a name because AddMessage takes an address. It is
                         // destroyed when the closure returns, so a later find has to work from
                         // what the outer message kept.
                         BMessage value = nested(s);
                         return m.AddMessage(n, &value);
                     },
                     [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
                         // Messages are checked by their parts instead of through findChecked. The
                         // out message starts with the code 'sent' and no fields, and a failed
                         // Find must leave it so.
                         BMessage out('sent');
                         status_t status = m.FindMessage(n, i, &out);
                         // Stays at -1 if the field is missing, which no seed of 0 or more can
                         // match.
                         float q = -1;
                         out.FindFloat("iFQ", &q);
                         *ok = status == B_OK ? out.what == 'ack!' && q == float(s) &&
                                                    out.CountNames(B_ANY_TYPE) == 2
                                              : out.what == 'sent' && out.IsEmpty();
                         return status;
                     },
                     [](const BMessage& m, const char* n, int32 i) { return m.HasMessage(n, i); },
                     [](BMessage& m, const char* n, int s) {
                         BMessage value = nested(s);
                         return m.ReplaceMessage(n, &value);
                     }});
    cases.push_back({"entry_ref", B_REF_TYPE,
                     [](BMessage& m, const char* n, int s) {
                         entry_ref value = ref(s);
                         return m.AddRef(n, &value);
                     },
                     [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
                         // The sentinel has another directory and another leaf than the expected
                         // ref, so a Find that filled in only one of them is noticed.
                         return findChecked<entry_ref>(
                             [&](entry_ref* o) { return m.FindRef(n, i, o); }, ref(s),
                             entry_ref("/x", "sentinel"), ok);
                     },
                     [](const BMessage& m, const char* n, int32 i) { return m.HasRef(n, i); },
                     [](BMessage& m, const char* n, int s) {
                         entry_ref value = ref(s);
                         return m.ReplaceRef(n, &value);
                     }});
    cases.push_back(
        {"raw", B_RAW_TYPE,
         [](BMessage& m, const char* n, int s) {
             // The string serves as a byte buffer with a length, so seed 0 gives 256 zero bytes
             // and not an empty value. Only the low eight bits of the seed count.
             std::string bytes(256, char(s));
             return m.AddData(n, B_RAW_TYPE, bytes.data(), bytes.size());
         },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             // FindData hands out a pointer and a size, so both get a starting value that a
             // failure must leave alone. On success the size is compared first; the && then keeps
             // the 256 bytes from being read when the size is different.
             const void* data = nullptr;
             ssize_t size = -1;
             status_t status = m.FindData(n, B_RAW_TYPE, i, &data, &size);
             *ok = status == B_OK ? size == 256 && std::string(static_cast<const char*>(data),
                                                               256) == std::string(256, char(s))
                                  : data == nullptr && size == -1;
             return status;
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasData(n, B_RAW_TYPE, i); },
         [](BMessage& m, const char* n, int s) {
             std::string bytes(256, char(s));
             return m.ReplaceData(n, B_RAW_TYPE, bytes.data(), bytes.size());
         }});
    return cases;
}

} // namespace fieldcases
