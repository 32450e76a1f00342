// Messages of many fields, long names and changing strings: the sizes where a message stops
// scanning its names and indexes them, where names and values no longer fit inside a field,
// and where a field's strings move within it.

#include "FieldCases.h"
#include "platform/app/Message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fieldcases::FieldCase;
using fieldcases::fieldCases;

namespace {

const size_t kIndexed = message_detail::FieldTable::kIndexedFieldCount;

std::string nameOf(size_t i)
{
    return "field " + std::to_string(i);
}

// The message of count fields "field 0", "field 1"..., of the types in turn, each holding
// its own number as its seed.
BMessage manyFields(size_t count)
{
    std::vector<FieldCase> cases = fieldCases();
    BMessage message('many');
    for (size_t i = 0; i < count; i++)
        EXPECT_EQ(cases[i % cases.size()].add(message, nameOf(i).c_str(), int(i)), B_OK);
    return message;
}

// Whether message holds exactly the fields listed, in that order, each with its seed.
struct Expected
{
    size_t field;
    int seed;
};

void expectFields(const BMessage& message, const std::vector<Expected>& fields)
{
    std::vector<FieldCase> cases = fieldCases();
    ASSERT_EQ(message.CountNames(B_ANY_TYPE), int32(fields.size()));
    for (size_t position = 0; position < fields.size(); position++) {
        const Expected& expected = fields[position];
        std::string name = nameOf(expected.field);
        SCOPED_TRACE(name);
        const char* found = nullptr;
        type_code type = 0;
        ASSERT_EQ(message.GetInfo(B_ANY_TYPE, int32(position), &found, &type), B_OK);
        EXPECT_EQ(found, name);
        const FieldCase& c = cases[expected.field % cases.size()];
        EXPECT_EQ(type, c.type);
        bool matches = false;
        EXPECT_EQ(c.find(message, name.c_str(), 0, expected.seed, &matches), B_OK);
        EXPECT_TRUE(matches);
    }
}

} // namespace

TEST(MessageManyFields, AroundTheIndexSize_FoundReplacedRemovedAndAddedAgainInOrder)
{
    std::vector<FieldCase> cases = fieldCases();
    for (size_t count : {kIndexed - 1, kIndexed, kIndexed + 1, 4 * kIndexed, size_t(300)}) {
        SCOPED_TRACE("fields: " + std::to_string(count));
        BMessage message = manyFields(count);
        std::vector<Expected> expected;
        for (size_t i = 0; i < count; i++)
            expected.push_back({i, int(i)});
        expectFields(message, expected);
        EXPECT_FALSE(message.HasInt32(nameOf(count).c_str()));

        // Every third value replaced, every fourth field removed.
        for (Expected& field : expected) {
            if (field.field % 3 == 0) {
                field.seed += 1000;
                ASSERT_EQ(cases[field.field % cases.size()].replace(
                              message, nameOf(field.field).c_str(), field.seed),
                          B_OK);
            }
        }
        std::vector<Expected> kept;
        for (const Expected& field : expected) {
            if (field.field % 4 == 1)
                ASSERT_EQ(message.RemoveName(nameOf(field.field).c_str()), B_OK);
            else
                kept.push_back(field);
        }
        expectFields(message, kept);
        EXPECT_EQ(message.RemoveName(nameOf(1).c_str()), B_NAME_NOT_FOUND);

        // A name added again comes after the others, with its new value.
        ASSERT_EQ(cases[1 % cases.size()].add(message, nameOf(1).c_str(), 77), B_OK);
        kept.push_back({1, 77});
        expectFields(message, kept);

        BMessage copy(message);
        expectFields(copy, kept);
        std::vector<char> bytes(message.FlattenedSize());
        ASSERT_EQ(message.Flatten(bytes.data(), bytes.size()), B_OK);
        BMessage read;
        ASSERT_EQ(read.Unflatten(bytes.data(), bytes.size()), B_OK);
        expectFields(read, kept);
    }
}

TEST(MessageManyFields, NamesOfEveryLength_FoundListedRemovedAndFlattened)
{
    for (size_t length : {1, 7, 8, 9, 16, 17, 22, 23, 24, 25, 64, 254, 255}) {
        SCOPED_TRACE("name length: " + std::to_string(length));
        // Names that differ only in their middle byte, next to fields enough to be indexed.
        std::string name(length, 'n');
        std::string twin = name;
        twin[length / 2] = 't';
        BMessage message = manyFields(length % 2 == 0 ? kIndexed : 2);
        ASSERT_EQ(message.AddInt32(name.c_str(), 1), B_OK);
        ASSERT_EQ(message.AddString(twin.c_str(), "twin"), B_OK);

        int32 value = 0;
        EXPECT_EQ(message.FindInt32(name.c_str(), &value), B_OK);
        EXPECT_EQ(value, 1);
        std::string text;
        EXPECT_EQ(message.FindString(twin.c_str(), &text), B_OK);
        EXPECT_EQ(text, "twin");
        const char* listed = nullptr;
        ASSERT_EQ(
            message.GetInfo(B_INT32_TYPE, message.CountNames(B_INT32_TYPE) - 1, &listed, nullptr),
            B_OK);
        EXPECT_EQ(listed, name);

        std::vector<char> bytes(message.FlattenedSize());
        ASSERT_EQ(message.Flatten(bytes.data(), bytes.size()), B_OK);
        BMessage read;
        ASSERT_EQ(read.Unflatten(bytes.data(), bytes.size()), B_OK);
        EXPECT_EQ(read.FindInt32(name.c_str(), &value), B_OK);
        EXPECT_EQ(read.FindString(twin.c_str(), &text), B_OK);

        EXPECT_EQ(message.RemoveName(name.c_str()), B_OK);
        EXPECT_FALSE(message.HasInt32(name.c_str()));
        EXPECT_TRUE(message.HasString(twin.c_str()));
    }
}

TEST(MessageManyFields, FoundValues_StayValidWhileOtherFieldsComeAndGo)
{
    BMessage message;
    message.AddString("class", "a class name longer than a field holds inside itself");
    message.AddInt32("id", 321);
    const char* found = nullptr;
    const void* id = nullptr;
    ssize_t size = 0;
    ASSERT_EQ(message.FindString("class", &found), B_OK);
    ASSERT_EQ(message.FindData("id", B_INT32_TYPE, &id, &size), B_OK);
    // Removed fields leave slots that new ones take, and the index comes and goes.
    for (int round = 0; round < 3; round++) {
        for (size_t i = 0; i < 3 * kIndexed; i++)
            message.AddFloat(nameOf(i).c_str(), float(i));
        for (size_t i = 0; i < 3 * kIndexed; i++)
            message.RemoveName(nameOf(i).c_str());
    }
    EXPECT_STREQ(found, "a class name longer than a field holds inside itself");
    EXPECT_EQ(*static_cast<const int32*>(id), 321);
}

// The strings of one field, changed one step at a time beside a list of what they should be.
TEST(MessageManyFields, StringsOfOneField_ReplacedAndRemovedAnywhere_KeepTheirNeighbours)
{
    enum Operation
    {
        kAdd,
        kReplace,
        kRemove
    };
    struct Step
    {
        Operation operation;
        int32 index;
        std::string text;
    };
    const std::string longText(40, 'x');
    const std::vector<Step> steps = {
        {kAdd, 0, "rock"},
        {kAdd, 1, ""},
        {kAdd, 2, std::string(15, 'a')},
        {kAdd, 3, std::string(16, 'b')},
        {kAdd, 4, longText},
        {kReplace, 0, longText + "!"}, // the first, longer
        {kReplace, 2, "c"},            // a middle one, shorter
        {kReplace, 4, ""},             // the last, emptied
        {kReplace, 1, "was empty"},
        {kRemove, 2, ""}, // a middle one
        {kRemove, 0, ""}, // the first
        {kRemove, 2, ""}, // the last
        {kAdd, 2, "after removals"},
        {kRemove, 1, ""},
        {kRemove, 0, ""},
    };
    BMessage message;
    std::vector<std::string> expected;
    for (size_t s = 0; s < steps.size(); s++) {
        const Step& step = steps[s];
        SCOPED_TRACE("step " + std::to_string(s));
        if (step.operation == kAdd) {
            ASSERT_EQ(message.AddString("lines", step.text), B_OK);
            expected.push_back(step.text);
        } else if (step.operation == kReplace) {
            ASSERT_EQ(message.ReplaceString("lines", step.index, step.text.c_str()), B_OK);
            expected[step.index] = step.text;
        } else {
            ASSERT_EQ(message.RemoveData("lines", step.index), B_OK);
            expected.erase(expected.begin() + step.index);
        }
        int32 count = 0;
        type_code type = 0;
        ASSERT_EQ(message.GetInfo("lines", &type, &count), B_OK);
        ASSERT_EQ(count, int32(expected.size()));
        for (int32 i = 0; i < count; i++) {
            std::string text;
            EXPECT_EQ(message.FindString("lines", i, &text), B_OK);
            EXPECT_EQ(text, expected[i]) << "at " << i;
        }
        std::vector<char> bytes(message.FlattenedSize());
        ASSERT_EQ(message.Flatten(bytes.data(), bytes.size()), B_OK);
        BMessage read;
        ASSERT_EQ(read.Unflatten(bytes.data(), bytes.size()), B_OK);
        for (int32 i = 0; i < count; i++) {
            std::string text;
            EXPECT_EQ(read.FindString("lines", i, &text), B_OK);
            EXPECT_EQ(text, expected[i]) << "read back at " << i;
        }
    }
}
