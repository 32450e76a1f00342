/*
 * Checks how BMessage stores, finds, replaces, copies and removes named fields. The first tests
 * run the same steps over a table with a row per field type, whose functions turn a small seed
 * into a value, so that a value added with a seed can be recognised later by that seed alone. The
 * remaining tests cover what the table cannot: nested messages, listing by type, removal, pointer
 * lifetime, refused arguments and raw data. Each test builds messages of its own, so they share no
 * state and can run in any order.
 */
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// One row per field type: how to add two distinct values, find one, and replace one.
struct FieldCase
{
    const char* label;
    type_code type;
    // The last argument is the seed. Within a row, add, find and replace must derive the same
    // value from the same seed, or the comparisons in the tests lose their meaning.
    std::function<status_t(BMessage&, const char*, int)> add;
    // Finds value number index; answers the status and whether the value is the one added
    // with that seed. The out value starts as a sentinel that must survive a failed Find.
    std::function<status_t(const BMessage&, const char*, int32, int, bool*)> find;
    // The last argument is an index here, not a seed.
    std::function<bool(const BMessage&, const char*, int32)> has;
    // Takes a seed but no index: the first value of the field is the one replaced.
    std::function<status_t(BMessage&, const char*, int)> replace;
};

// Serves both the string row and the names of the entry_ref row; seed 3 gives "value 3".
std::string text(int seed)
{
    return "value " + std::to_string(seed);
}

// The directory stays the same and only the name follows the seed, so two refs differ in their
// name alone.
entry_ref ref(int seed)
{
    return entry_ref("/home/ann/Key Configs", text(seed).c_str());
}

// The find function of the message row expects this 'what' and exactly two field names, so a field
// added here has to be counted there as well.
BMessage nested(int seed)
{
    BMessage message('ack!');
    message.AddString("class", "quaternion");
    message.AddFloat("iFQ", static_cast<float>(seed));
    return message;
}

// Fills the out value with the sentinel, runs the Find and sets matches by its outcome: on B_OK
// the value must equal expected, on a failure it must still be the sentinel. So matches is true
// after a failed Find that wrote nothing. The sentinel has to differ from the expected value, or a
// Find that reports success without writing would pass. Callers name T themselves, so that
// literals such as -99 convert to the field's type.
template <typename T, typename FindFn>
status_t findChecked(FindFn findFn, T expected, T sentinel, bool* matches)
{
    T out = sentinel;
    status_t status = findFn(&out);
    *matches = status == B_OK ? out == expected : out == sentinel;
    return status;
}

// Builds the table afresh for each test. The tests use the seeds 3 to 6, so a new row needs values
// that can be told apart for those and a sentinel that is none of them.
std::vector<FieldCase> fieldCases()
{
    std::vector<FieldCase> cases;
    // Only the seed's parity counts: 3 and 5 are true, 4 and 6 false. With just two values to
    // choose from, the sentinel is the opposite of the expected one.
    cases.push_back(
        {"bool", B_BOOL_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddBool(n, s % 2 == 1); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<bool>([&](bool* o) { return m.FindBool(n, i, o); }, s % 2 == 1,
                                      s % 2 == 0, ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasBool(n, i); },
         [](BMessage& m, const char* n, int s) { return m.ReplaceBool(n, s % 2 == 1); }});
    // The seeds go in unscaled because they must fit in eight bits; -99 fits too and is no seed in
    // use.
    cases.push_back({"int8", B_INT8_TYPE,
                     [](BMessage& m, const char* n, int s) { return m.AddInt8(n, int8(s)); },
                     [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
                         return findChecked<int8>([&](int8* o) { return m.FindInt8(n, i, o); },
                                                  int8(s), -99, ok);
                     },
                     [](const BMessage& m, const char* n, int32 i) { return m.HasInt8(n, i); },
                     [](BMessage& m, const char* n, int s) { return m.ReplaceInt8(n, int8(s)); }});
    cases.push_back(
        {"int16", B_INT16_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddInt16(n, int16(s)); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<int16>([&](int16* o) { return m.FindInt16(n, i, o); }, int16(s),
                                       -999, ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasInt16(n, i); },
         [](BMessage& m, const char* n, int s) { return m.ReplaceInt16(n, int16(s)); }});
    // Seed 3 becomes 300000, which does not fit in 16 bits, so a value narrowed on its way would
    // no longer match.
    cases.push_back(
        {"int32", B_INT32_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddInt32(n, s * 100000); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<int32>([&](int32* o) { return m.FindInt32(n, i, o); }, s * 100000,
                                       -999, ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasInt32(n, i); },
         [](BMessage& m, const char* n, int s) { return m.ReplaceInt32(n, s * 100000); }});
    // Seed 3 becomes 3298534883328, whose low 32 bits are all zero: narrowed to an int32 it would
    // come back as 0.
    cases.push_back(
        {"int64", B_INT64_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddInt64(n, int64(s) << 40); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<int64>([&](int64* o) { return m.FindInt64(n, i, o); },
                                       int64(s) << 40, -999, ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasInt64(n, i); },
         [](BMessage& m, const char* n, int s) { return m.ReplaceInt64(n, int64(s) << 40); }});
    // Halves such as 1.5 are exact in a float, so comparing with == is sound.
    cases.push_back(
        {"float", B_FLOAT_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddFloat(n, s * 0.5f); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<float>([&](float* o) { return m.FindFloat(n, i, o); }, s * 0.5f,
                                       -999.0f, ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasFloat(n, i); },
         [](BMessage& m, const char* n, int s) { return m.ReplaceFloat(n, s * 0.5f); }});
    // Seed 4 gives 1.333..., which a float would round differently, so a value that passed through
    // one would not match. Both sides do the same division, which makes == exact.
    cases.push_back(
        {"double", B_DOUBLE_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddDouble(n, s / 3.0); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<double>([&](double* o) { return m.FindDouble(n, i, o); }, s / 3.0,
                                        -999.0, ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasDouble(n, i); },
         [](BMessage& m, const char* n, int s) { return m.ReplaceDouble(n, s / 3.0); }});
    // Adding passes a std::string and replacing a C string, so the row goes through both forms of
    // argument.
    cases.push_back(
        {"string", B_STRING_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddString(n, text(s)); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<std::string>([&](std::string* o) { return m.FindString(n, i, o); },
                                             text(s), "sentinel", ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasString(n, i); },
         [](BMessage& m, const char* n, int s) { return m.ReplaceString(n, text(s).c_str()); }});
    // The addresses are made up and never followed: seed 3 gives 0x3000. The sentinel is 1 and not
    // null, so a failed Find that cleared the pointer would be noticed.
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
    // The seed moves only the left edge. The other three differ from each other, so edges stored
    // in the wrong order would not compare equal.
    cases.push_back(
        {"rect", B_RECT_TYPE,
         [](BMessage& m, const char* n, int s) { return m.AddRect(n, BRect(s, 2, 300, 400.5f)); },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             return findChecked<BRect>([&](BRect* o) { return m.FindRect(n, i, o); },
                                       BRect(s, 2, 300, 400.5f), BRect(-1, -2, -3, -4), ok);
         },
         [](const BMessage& m, const char* n, int32 i) { return m.HasRect(n, i); },
         [](BMessage& m, const char* n, int s) {
             return m.ReplaceRect(n, BRect(s, 2, 300, 400.5f));
         }});
    // Only x follows the seed; y is negative and has a fraction, which an unsigned or whole-number
    // store would lose.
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
                         // This local ends with the function, so the message has to keep a copy
                         // and not the pointer.
                         BMessage value = nested(s);
                         return m.AddMessage(n, &value);
                     },
                     [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
                         // Checked by hand and not through findChecked: a found message is known
                         // by its 'what', its seed in "iFQ" and its number of fields. After a
                         // failure, out must still be the empty 'sent' message it began as.
                         BMessage out('sent');
                         status_t status = m.FindMessage(n, i, &out);
                         // Stays -1, which is no seed, if the found message has no "iFQ".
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
             // 256 equal bytes whose value is the seed. The buffer goes away when the function
             // returns, so the bytes found later must be the message's own.
             std::string bytes(256, char(s));
             return m.AddData(n, B_RAW_TYPE, bytes.data(), bytes.size());
         },
         [](const BMessage& m, const char* n, int32 i, int s, bool* ok) {
             // Null and -1 act as the sentinels for the two out values, and a failed FindData has
             // to leave both alone.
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

} // namespace

// Seeds 3 and 4 go in under one name and must come back as index 0 and index 1, which shows that a
// second add appends and does not overwrite.
TEST(MessageFields, EveryType_AddedTwice_FindsBothValuesInOrderWithTypeAndCount)
{
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.label);
        BMessage message('test');
        ASSERT_EQ(c.add(message, "field", 3), B_OK);
        ASSERT_EQ(c.add(message, "field", 4), B_OK);
        bool matches = false;
        EXPECT_EQ(c.find(message, "field", 0, 3, &matches), B_OK);
        EXPECT_TRUE(matches);
        EXPECT_EQ(c.find(message, "field", 1, 4, &matches), B_OK);
        EXPECT_TRUE(matches);
        EXPECT_TRUE(c.has(message, "field", 1));
        // Two values take up the indexes 0 and 1, so 2 is the first one past the end.
        EXPECT_FALSE(c.has(message, "field", 2));
        type_code type = 0;
        int32 count = 0;
        EXPECT_EQ(message.GetInfo("field", &type, &count), B_OK);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(count, 2);
    }
}

TEST(MessageFields, EveryType_FindFails_ReportsWhyAndLeavesOutValueUntouched)
{
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.label);
        BMessage message;
        ASSERT_EQ(c.add(message, "field", 3), B_OK);
        message.AddInt32("other type", 1);
        if (c.type == B_INT32_TYPE)
            message.AddInt16("other type", 1);
        bool matches = false;
        EXPECT_EQ(c.find(message, "missing", 0, 3, &matches), B_NAME_NOT_FOUND);
        // True here means that the sentinel survived the failed Find.
        EXPECT_TRUE(matches);
        EXPECT_EQ(c.find(message, "field", 1, 3, &matches), B_BAD_INDEX);
        EXPECT_TRUE(matches);
        // A negative index is answered like one past the end.
        EXPECT_EQ(c.find(message, "field", -1, 3, &matches), B_BAD_INDEX);
        EXPECT_TRUE(matches);
        // The field is an int32, so only the rows of other types meet a clash in it.
        if (c.type != B_INT32_TYPE) {
            EXPECT_EQ(c.find(message, "other type", 0, 3, &matches), B_BAD_TYPE);
            EXPECT_TRUE(matches);
            EXPECT_FALSE(c.has(message, "other type", 0));
        }
    }
}

TEST(MessageFields, EveryType_AddedUnderNameOfAnotherType_RefusedAndFieldKept)
{
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.label);
        BMessage message;
        message.AddInt32("taken", 7);
        // For this row the add would be a legal second value and not a clash of types.
        if (c.type == B_INT32_TYPE)
            continue;
        EXPECT_EQ(c.add(message, "taken", 3), B_BAD_TYPE);
        // The refused add must leave the first field with its type and its single value.
        int32 count = 0;
        type_code type = 0;
        message.GetInfo("taken", &type, &count);
        EXPECT_EQ(type, B_INT32_TYPE);
        EXPECT_EQ(count, 1);
    }
}

TEST(MessageFields, EveryType_Replaced_ChangesOnlyThatValue)
{
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.label);
        BMessage message;
        c.add(message, "field", 3);
        c.add(message, "field", 4);
        // Index 0 goes from seed 3 to seed 5, while seed 4 at index 1 must stay as it is.
        ASSERT_EQ(c.replace(message, "field", 5), B_OK);
        bool matches = false;
        c.find(message, "field", 0, 5, &matches);
        EXPECT_TRUE(matches);
        c.find(message, "field", 1, 4, &matches);
        EXPECT_TRUE(matches);
        // Replacing never creates a field: an unknown name is an error.
        EXPECT_EQ(c.replace(message, "missing", 5), B_NAME_NOT_FOUND);
    }
}

TEST(MessageFields, EveryType_CopiedMessageChanged_OriginalKeepsItsValues)
{
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.label);
        BMessage original('orig');
        c.add(original, "field", 3);
        // One duplicate comes from the copy constructor and one from assignment. The first has its
        // value replaced and the second gains a value, so storage shared with the original would
        // show up in either way.
        BMessage copy(original);
        BMessage assigned;
        assigned = original;
        c.replace(copy, "field", 5);
        c.add(assigned, "field", 6);
        bool matches = false;
        c.find(original, "field", 0, 3, &matches);
        EXPECT_TRUE(matches);
        // The value added to assigned must not appear in the original.
        EXPECT_FALSE(c.has(original, "field", 1));
        c.find(copy, "field", 0, 5, &matches);
        EXPECT_TRUE(matches);
        // Assignment carries the message's 'what' along with its fields.
        EXPECT_EQ(assigned.what, uint32('orig'));
    }
}

TEST(MessageFields, NestedMessageChangedAfterAdding_StoredCopyUnchanged)
{
    BMessage inner('ack!');
    inner.AddFloat("iFQ", 1.0f);
    BMessage outer;
    outer.AddMessage("iQOrientation", &outer); // a copy of itself, empty at that moment
    outer.AddMessage("iQOrientationChange", &inner);
    // The nested message was copied when it was added, so the stored one still has 1.0 after this.
    inner.ReplaceFloat("iFQ", 2.0f);

    BMessage found;
    ASSERT_EQ(outer.FindMessage("iQOrientationChange", &found), B_OK);
    float q = 0;
    found.FindFloat("iFQ", &q);
    EXPECT_EQ(q, 1.0f);
    ASSERT_EQ(outer.FindMessage("iQOrientation", &found), B_OK);
    // FindMessage replaces all of found, so the "iFQ" from the find before must be gone.
    EXPECT_TRUE(found.IsEmpty());

    // Finding a nested message into its own container replaces the container with it.
    ASSERT_EQ(outer.FindMessage("iQOrientationChange", &outer), B_OK);
    EXPECT_EQ(outer.what, uint32('ack!'));
    EXPECT_TRUE(outer.HasFloat("iFQ"));
}

TEST(MessageFields, FieldsListedByTypeAndIndex_InTheOrderAdded)
{
    BMessage message;
    message.AddFloat("iGlfX", 1);
    message.AddString("class", "rock");
    message.AddFloat("iGlfY", 2);
    message.AddFloat("iGlfY", 3);
    // Names are counted, not values: "iGlfY" holds two floats and counts once.
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
    EXPECT_EQ(message.CountNames(B_FLOAT_TYPE), 2);
    EXPECT_EQ(message.CountNames(B_INT32_TYPE), 0);

    const char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    // The index runs over the fields of the given type only. Among the floats, 1 is "iGlfY"; among
    // all fields, as asked further down, 1 is "class".
    ASSERT_EQ(message.GetInfo(B_FLOAT_TYPE, 1, &name, &type, &count), B_OK);
    EXPECT_STREQ(name, "iGlfY");
    EXPECT_EQ(count, 2);
    ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 1, &name, &type), B_OK);
    EXPECT_STREQ(name, "class");
    EXPECT_EQ(type, B_STRING_TYPE);
    // There are float fields but no third one, hence a bad index. There is no int32 field at all,
    // hence a bad type in the next check.
    EXPECT_EQ(message.GetInfo(B_FLOAT_TYPE, 2, &name, &type), B_BAD_INDEX);
    EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 0, &name, &type), B_BAD_TYPE);

    bool fixedSize = false;
    ASSERT_EQ(message.GetInfo("iGlfX", &type, &fixedSize), B_OK);
    EXPECT_TRUE(fixedSize);
    // Strings differ in length, so a string field is not of fixed size.
    ASSERT_EQ(message.GetInfo("class", &type, &fixedSize), B_OK);
    EXPECT_FALSE(fixedSize);
    EXPECT_EQ(message.GetInfo("none", &type, &count), B_NAME_NOT_FOUND);
}

TEST(MessageFields, ValuesRemoved_FieldGoesWithItsLastValue)
{
    BMessage message;
    message.AddInt16("Object IDs", 7);
    message.AddInt16("Object IDs", 12);
    message.AddInt16("Object IDs", 2500);
    message.AddString("class", "ship");

    // Takes out 12, the middle value, and 2500 moves down from index 2 to index 1.
    EXPECT_EQ(message.RemoveData("Object IDs", 1), B_OK);
    int16 id = 0;
    message.FindInt16("Object IDs", 1, &id);
    EXPECT_EQ(id, 2500);
    // Two values are left, so index 5 is refused and nothing is removed.
    EXPECT_EQ(message.RemoveData("Object IDs", 5), B_BAD_INDEX);
    // The rest moves down after each removal, so index 0 names 7 first and then 2500. With its
    // last value gone, the field itself disappears.
    message.RemoveData("Object IDs", 0);
    message.RemoveData("Object IDs", 0);
    EXPECT_FALSE(message.HasInt16("Object IDs"));
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 1);

    EXPECT_EQ(message.RemoveName("none"), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.RemoveName("class"), B_OK);
    EXPECT_TRUE(message.IsEmpty());

    message.AddBool("mBNetUpdates", true);
    message.MakeEmpty();
    EXPECT_TRUE(message.IsEmpty());
}

// The pointer leads into the message's own storage. Adding a hundred fields makes the message grow
// a good deal, and the bytes of the string must not move or be freed meanwhile.
TEST(MessageFields, StringFoundAsPointer_StaysValidWhileOtherFieldsAreAdded)
{
    BMessage message;
    message.AddString("class", "rock");
    const char* found = nullptr;
    ASSERT_EQ(message.FindString("class", &found), B_OK);
    for (int i = 0; i < 100; i++)
        message.AddInt32(("field " + std::to_string(i)).c_str(), i);
    EXPECT_STREQ(found, "rock");
}

TEST(MessageFields, InvalidArguments_Refused)
{
    BMessage message;
    // A field needs a name: null and the empty string are both refused.
    EXPECT_EQ(message.AddInt32(nullptr, 1), B_BAD_VALUE);
    EXPECT_EQ(message.AddInt32("", 1), B_BAD_VALUE);
    EXPECT_EQ(message.AddString("s", static_cast<const char*>(nullptr)), B_BAD_VALUE);
    EXPECT_EQ(message.AddMessage("m", nullptr), B_BAD_VALUE);
    EXPECT_EQ(message.AddRef("r", nullptr), B_BAD_VALUE);
    char bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(message.AddData("d", B_RAW_TYPE, bytes, -1), B_BAD_VALUE);
    // Known types must carry items of their own size.
    EXPECT_EQ(message.AddData("d", B_INT16_TYPE, bytes, 4), B_BAD_VALUE);
    // A string's bytes end with their NUL.
    EXPECT_EQ(message.AddData("d", B_STRING_TYPE, bytes, 4), B_BAD_VALUE);
    // None of the refused adds may leave an empty field behind.
    EXPECT_TRUE(message.IsEmpty());
    // Asking for a null name is simply answered with no.
    EXPECT_FALSE(message.HasInt32(nullptr));
}

TEST(MessageFields, RawData_FixedFieldTakesOnlyItemsOfItsSize_VariableTakesAny)
{
    BMessage message;
    char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The first item settles the field's kind: without a last argument it is of fixed size, here
    // four bytes. After that, eight bytes are refused, and so are four bytes announced as
    // variable.
    ASSERT_EQ(message.AddData("fixed", 'mine', bytes, 4), B_OK);
    EXPECT_EQ(message.AddData("fixed", 'mine', bytes, 8), B_BAD_VALUE);
    EXPECT_EQ(message.AddData("fixed", 'mine', bytes, 4, false), B_BAD_VALUE);
    // Passing false makes the field variable from the start, so items of three and of eight bytes
    // can stand side by side.
    ASSERT_EQ(message.AddData("variable", B_RAW_TYPE, bytes, 3, false), B_OK);
    ASSERT_EQ(message.AddData("variable", B_RAW_TYPE, bytes, 8, false), B_OK);

    bool fixedSize = true;
    type_code type = 0;
    message.GetInfo("variable", &type, &fixedSize);
    EXPECT_FALSE(fixedSize);
    const void* data = nullptr;
    ssize_t size = 0;
    // B_ANY_TYPE matches whatever type the field has, whereas a definite type must be the field's
    // own, as the check on "fixed" below shows.
    ASSERT_EQ(message.FindData("variable", B_ANY_TYPE, 1, &data, &size), B_OK);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(std::memcmp(data, bytes, 8), 0);
    EXPECT_EQ(message.FindData("fixed", B_RAW_TYPE, &data, &size), B_BAD_TYPE);
    // The fixed size binds replacements as well: three bytes cannot take the place of four.
    EXPECT_EQ(message.ReplaceData("fixed", 'mine', bytes, 3), B_BAD_VALUE);
}
