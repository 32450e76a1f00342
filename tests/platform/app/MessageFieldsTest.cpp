/*
 * Exercises the fields a BMessage holds in memory: adding, finding, replacing, removing, listing
 * and copying values, and the status codes for calls that cannot succeed. The first tests loop
 * over a table of FieldCase rows, whose callbacks make and compare a value of the row's type from
 * a small integer seed, so a single body covers the whole table. The later tests use literal
 * fields where names, order, raw bytes or nesting matter. Every test makes its own messages, so
 * nothing carries over from one to the next.
 */
#include "FieldCases.h"
#include "platform/app/Message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>

using fieldcases::FieldCase;
using fieldcases::fieldCases;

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
        // matches is expected to be true although nothing was found: after a failed find it tells
        // that the out value still holds what it held before the call.
        EXPECT_EQ(c.find(message, "missing", 0, 3, &matches), B_NAME_NOT_FOUND);
        EXPECT_TRUE(matches);
        EXPECT_EQ(c.find(message, "field", 1, 3, &matches), B_BAD_INDEX);
        EXPECT_TRUE(matches);
        EXPECT_EQ(c.find(message, "field", -1, 3, &matches), B_BAD_INDEX);
        EXPECT_TRUE(matches);
        // For int32 the field holds the very type asked for, so there is no mismatch to test.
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
        // An int32 added to an int32 field is no conflict but simply its second value, so that row
        // has nothing to refuse.
        if (c.type == B_INT32_TYPE)
            continue;
        EXPECT_EQ(c.add(message, "taken", 3), B_BAD_TYPE);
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
        // Replacing without an index works on the first value: seeds 3, 4 become 5, 4.
        ASSERT_EQ(c.replace(message, "field", 5), B_OK);
        bool matches = false;
        c.find(message, "field", 0, 5, &matches);
        EXPECT_TRUE(matches);
        c.find(message, "field", 1, 4, &matches);
        EXPECT_TRUE(matches);
        EXPECT_EQ(c.replace(message, "missing", 5), B_NAME_NOT_FOUND);
    }
}

TEST(MessageFields, EveryIndexedReplace_SecondOfThreeReplaced_ChangesOnlyThatValue)
{
    // Counts the rows that ran, since the loop skips those without an indexed replace and would
    // otherwise pass even if it skipped them all.
    int replaced = 0;
    for (const FieldCase& c : fieldCases()) {
        if (!c.replaceAt)
            continue;
        SCOPED_TRACE(c.label);
        replaced++;
        BMessage message;
        // Seeds 2, 4, 6 become 2, 5, 6 after the replacement, so a change to the neighbour on
        // either side would show.
        for (int seed : {2, 4, 6})
            c.add(message, "field", seed);
        ASSERT_EQ(c.replaceAt(message, "field", 1, 5), B_OK);
        bool matches = false;
        for (auto [index, seed] : {std::pair<int32, int>{0, 2}, {1, 5}, {2, 6}}) {
            EXPECT_EQ(c.find(message, "field", index, seed, &matches), B_OK);
            EXPECT_TRUE(matches) << "index " << index;
        }
        EXPECT_EQ(c.replaceAt(message, "field", 3, 5), B_BAD_INDEX);
        EXPECT_EQ(c.replaceAt(message, "field", -1, 5), B_BAD_INDEX);
        EXPECT_EQ(c.replaceAt(message, "missing", 0, 5), B_NAME_NOT_FOUND);
    }
    EXPECT_EQ(replaced, 5);
}

TEST(MessageFields, EveryType_CopiedMessageChanged_OriginalKeepsItsValues)
{
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.label);
        BMessage original('orig');
        c.add(original, "field", 3);
        BMessage copy(original);
        BMessage assigned;
        assigned = original;
        c.replace(copy, "field", 5);
        c.add(assigned, "field", 6);
        bool matches = false;
        // If a copy shared its storage, the original would now show seed 5 at index 0, from the
        // copy constructor's message, or a second value at index 1, from the assigned one.
        c.find(original, "field", 0, 3, &matches);
        EXPECT_TRUE(matches);
        EXPECT_FALSE(c.has(original, "field", 1));
        c.find(copy, "field", 0, 5, &matches);
        EXPECT_TRUE(matches);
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
    inner.ReplaceFloat("iFQ", 2.0f);

    BMessage found;
    ASSERT_EQ(outer.FindMessage("iQOrientationChange", &found), B_OK);
    float q = 0;
    found.FindFloat("iFQ", &q);
    EXPECT_EQ(q, 1.0f);
    // found still holds iFQ from the find above, so it comes out empty only if FindMessage
    // replaces the whole target instead of merging into it.
    ASSERT_EQ(outer.FindMessage("iQOrientation", &found), B_OK);
    EXPECT_TRUE(found.IsEmpty());

    // Finding a nested message into its own container replaces the container with it.
    ASSERT_EQ(outer.FindMessage("iQOrientationChange", &outer), B_OK);
    // The nested message lived inside the very object being overwritten, so clearing the target
    // before copying would have destroyed the source. Both the code and the fields have to arrive.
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
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 3);
    EXPECT_EQ(message.CountNames(B_FLOAT_TYPE), 2);
    EXPECT_EQ(message.CountNames(B_INT32_TYPE), 0);

    const char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    // The index counts only fields of the type asked for. Among floats, index 1 is iGlfY; among
    // all types it is class, which was added between the two.
    ASSERT_EQ(message.GetInfo(B_FLOAT_TYPE, 1, &name, &type, &count), B_OK);
    EXPECT_STREQ(name, "iGlfY");
    EXPECT_EQ(count, 2);
    ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 1, &name, &type), B_OK);
    EXPECT_STREQ(name, "class");
    EXPECT_EQ(type, B_STRING_TYPE);
    // With two float fields, index 2 is out of range. A type that has no field at all is reported
    // as a bad type instead, even at index 0.
    EXPECT_EQ(message.GetInfo(B_FLOAT_TYPE, 2, &name, &type), B_BAD_INDEX);
    EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 0, &name, &type), B_BAD_TYPE);

    bool fixedSize = false;
    ASSERT_EQ(message.GetInfo("iGlfX", &type, &fixedSize), B_OK);
    EXPECT_TRUE(fixedSize);
    ASSERT_EQ(message.GetInfo("class", &type, &fixedSize), B_OK);
    EXPECT_FALSE(fixedSize);
    EXPECT_EQ(message.GetInfo("none", &type, &count), B_NAME_NOT_FOUND);
    // Set to true so that the last check catches a failing call that clears its out value.
    fixedSize = true;
    EXPECT_EQ(message.GetInfo("none", &type, &fixedSize), B_NAME_NOT_FOUND);
    EXPECT_EQ(message.GetInfo(nullptr, &type, &fixedSize), B_BAD_VALUE);
    EXPECT_TRUE(fixedSize);
}

TEST(MessageFields, ValuesRemoved_FieldGoesWithItsLastValue)
{
    BMessage message;
    message.AddInt16("Object IDs", 7);
    message.AddInt16("Object IDs", 12);
    message.AddInt16("Object IDs", 2500);
    message.AddString("class", "ship");

    // Later values move down: 7, 12, 2500 becomes 7, 2500, and 2500 is now at index 1.
    EXPECT_EQ(message.RemoveData("Object IDs", 1), B_OK);
    int16 id = 0;
    message.FindInt16("Object IDs", 1, &id);
    EXPECT_EQ(id, 2500);
    EXPECT_EQ(message.RemoveData("Object IDs", 5), B_BAD_INDEX);
    // The first call takes 7 and lets 2500 slide to index 0, where the second call takes it. With
    // no value left the field itself goes, and only class is counted.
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

TEST(MessageFields, StringFoundAsPointer_StaysValidWhileOtherFieldsAreAdded)
{
    BMessage message;
    message.AddString("class", "rock");
    const char* found = nullptr;
    ASSERT_EQ(message.FindString("class", &found), B_OK);
    // A container that grows by moving its elements would do so several times over a hundred
    // additions. String bytes kept inside a moved element would leave the found pointer dangling.
    for (int i = 0; i < 100; i++)
        message.AddInt32(("field " + std::to_string(i)).c_str(), i);
    EXPECT_STREQ(found, "rock");
}

TEST(MessageFields, InvalidArguments_Refused)
{
    BMessage message;
    EXPECT_EQ(message.AddInt32(nullptr, 1), B_BAD_VALUE);
    EXPECT_EQ(message.AddInt32("", 1), B_BAD_VALUE);
    EXPECT_EQ(message.AddString("s", static_cast<const char*>(nullptr)), B_BAD_VALUE);
    EXPECT_EQ(message.AddMessage("m", nullptr), B_BAD_VALUE);
    EXPECT_EQ(message.AddRef("r", nullptr), B_BAD_VALUE);
    char bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(message.AddData("d", B_RAW_TYPE, bytes, -1), B_BAD_VALUE);
    EXPECT_EQ(message.AddData("d", B_RAW_TYPE, nullptr, 4), B_BAD_VALUE);
    // A fixed-size item has at least one byte.
    EXPECT_EQ(message.AddData("d", B_RAW_TYPE, bytes, 0), B_BAD_VALUE);
    // Known types must carry items of their own size.
    EXPECT_EQ(message.AddData("d", B_INT16_TYPE, bytes, 4), B_BAD_VALUE);
    // A string's bytes end with their NUL.
    EXPECT_EQ(message.AddData("d", B_STRING_TYPE, bytes, 4), B_BAD_VALUE);
    // Several refused calls used the name d; a field created before its first value was checked
    // would remain here without values.
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_FALSE(message.HasInt32(nullptr));
}

TEST(MessageFields, RawData_FixedFieldTakesOnlyItemsOfItsSize_VariableTakesAny)
{
    BMessage message;
    char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(message.AddData("fixed", 'mine', bytes, 4), B_OK);
    EXPECT_EQ(message.AddData("fixed", 'mine', bytes, 8), B_BAD_VALUE);
    // The length fits, but the item is offered as variable-size, which a fixed field does not
    // take.
    EXPECT_EQ(message.AddData("fixed", 'mine', bytes, 4, false), B_BAD_VALUE);
    ASSERT_EQ(message.AddData("variable", B_RAW_TYPE, bytes, 3, false), B_OK);
    ASSERT_EQ(message.AddData("variable", B_RAW_TYPE, bytes, 8, false), B_OK);

    bool fixedSize = true;
    type_code type = 0;
    message.GetInfo("variable", &type, &fixedSize);
    EXPECT_FALSE(fixedSize);
    const void* data = nullptr;
    ssize_t size = 0;
    // B_ANY_TYPE waives the type check. Each item of a variable field keeps its own length, so
    // index 1 gives 8 bytes although index 0 has 3.
    ASSERT_EQ(message.FindData("variable", B_ANY_TYPE, 1, &data, &size), B_OK);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(std::memcmp(data, bytes, 8), 0);
    EXPECT_EQ(message.FindData("fixed", B_RAW_TYPE, &data, &size), B_BAD_TYPE);
    EXPECT_EQ(message.ReplaceData("fixed", 'mine', bytes, 3), B_BAD_VALUE);
}

TEST(MessageFields, BoolStoredAsRawByte_AnyByteButZeroReadsTrue)
{
    BMessage message;
    ASSERT_EQ(message.AddData("on", B_BOOL_TYPE, "\x07", 1), B_OK);
    ASSERT_EQ(message.AddData("off", B_BOOL_TYPE, "\x00", 1), B_OK);
    bool value = false;
    ASSERT_EQ(message.FindBool("on", &value), B_OK);
    EXPECT_TRUE(value);
    ASSERT_EQ(message.FindBool("off", &value), B_OK);
    EXPECT_FALSE(value);
    // 0x80 has its lowest bit clear, so a reader that tested that bit alone would answer false.
    ASSERT_EQ(message.ReplaceData("off", B_BOOL_TYPE, "\x80", 1), B_OK);
    ASSERT_EQ(message.FindBool("off", &value), B_OK);
    EXPECT_TRUE(value);
}

TEST(MessageFields, RawDataReplaced_CheckedAgainstTheFieldItReplacesIn)
{
    auto flat = [](const BMessage& message) {
        std::string bytes(message.FlattenedSize(), '\0');
        message.Flatten(&bytes[0], bytes.size());
        return bytes;
    };
    // What a field holds at index 0: its bytes, or its nested message flattened.
    auto stored = [&](const BMessage& message, const char* name) {
        // A field of another type makes FindMessage fail, and the lambda then falls back to the
        // raw bytes. They are copied into a string because the found pointer does not outlive the
        // message.
        BMessage found;
        if (message.FindMessage(name, &found) == B_OK)
            return flat(found);
        const void* data = nullptr;
        ssize_t size = 0;
        message.FindData(name, B_ANY_TYPE, 0, &data, &size);
        return std::string(static_cast<const char*>(data), size);
    };
    BMessage nested('ack!');
    nested.AddFloat("iFQ", 1.0f);
    const std::string nestedBytes = flat(nested);
    const std::string otherBytes = flat(BMessage('othr'));
    struct Row
    {
        // The first four members go to ReplaceData. The last is what index 0 must hold then: the
        // new bytes on B_OK, the old ones on an error.
        const char* name;
        type_code type;
        int32 index;
        std::string bytes;
        status_t expected;
        std::string after;
    };
    // The fixed field holds 4-byte items, so wxyz fits and xyz does not, while the variable field
    // takes 7 bytes or none. Bytes with a NUL inside need an explicit length, as a plain literal
    // would end there. In the last row 10 bytes break off inside the flattened header, and the old
    // nested message stays.
    const Row rows[] = {
        {"fixed", 'mine', 0, "wxyz", B_OK, "wxyz"},
        {"fixed", B_ANY_TYPE, 0, "wxyz", B_OK, "wxyz"},
        {"fixed", 'mine', 0, "xyz", B_BAD_VALUE, "abcd"},
        {"fixed", 'nope', 0, "wxyz", B_BAD_TYPE, "abcd"},
        {"fixed", 'mine', 1, "wxyz", B_BAD_INDEX, "abcd"},
        {"variable", B_RAW_TYPE, 0, "longer!", B_OK, "longer!"},
        {"variable", B_RAW_TYPE, 0, "", B_OK, ""},
        {"string", B_STRING_TYPE, 0, std::string("xy\0", 3), B_OK, std::string("xy\0", 3)},
        {"string", B_STRING_TYPE, 0, "no NUL", B_BAD_VALUE, std::string("abc\0", 4)},
        {"message", B_MESSAGE_TYPE, 0, otherBytes, B_OK, otherBytes},
        {"message", B_MESSAGE_TYPE, 0, otherBytes.substr(0, 10), B_BAD_DATA, nestedBytes},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " <- " + std::to_string(row.bytes.size()) + " bytes");
        BMessage message;
        message.AddData("fixed", 'mine', "abcd", 4);
        message.AddData("variable", B_RAW_TYPE, "abc", 3, false);
        message.AddString("string", "abc");
        message.AddMessage("message", &nested);
        EXPECT_EQ(
            message.ReplaceData(row.name, row.type, row.index, row.bytes.data(), row.bytes.size()),
            row.expected);
        EXPECT_EQ(stored(message, row.name), row.after);
    }
    // A std::string can supply neither a negative length nor a null pointer, so these two calls
    // stand outside the table.
    BMessage message;
    message.AddData("fixed", 'mine', "abcd", 4);
    EXPECT_EQ(message.ReplaceData("fixed", 'mine', "abcd", -1), B_BAD_VALUE);
    EXPECT_EQ(message.ReplaceData("fixed", 'mine', nullptr, 4), B_BAD_VALUE);
}
