/*
 * Tests BList, an ordered list of untyped pointers, by filling it with the addresses of letters in
 * one static array. listOf builds a list from a string and lettersOf turns it back, so contents
 * and order can be compared as text. Around that round trip the tests probe index limits, removal,
 * growth, copying and emptying.
 */
#include "platform/support/List.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Items are the addresses of these, so that a failure names them by letter.
char sLetters[] = "abcdefghijklmnopqrstuvwxyz";

// Takes 'a' to 'z' only. The same letter gives the same address each time, so looking up a pointer
// is looking up a letter.
void* letter(char c)
{
    return &sLetters[c - 'a'];
}

// The list's items as letters, '?' for an item that is not one of them.
std::string lettersOf(const BList& list)
{
    std::string letters;
    for (int32 i = 0; i < list.CountItems(); i++) {
        char* item = static_cast<char*>(list.ItemAt(i));
        // The range is checked before the item is read, so a null or stray pointer shows as '?'
        // and is never followed.
        letters += item >= sLetters && item < sLetters + 26 ? *item : '?';
    }
    return letters;
}

BList listOf(const std::string& letters, int32 blockSize = 20)
{
    BList list(blockSize);
    for (char c : letters)
        list.AddItem(letter(c));
    return list;
}

// When added is false, after is still "abc": a refused insert must change nothing.
struct InsertCase
{
    int32 index;
    bool added;
    const char* after;
};

// GoogleTest finds this function through the namespace of InsertCase, so the two must stay
// together.
void PrintTo(const InsertCase& c, std::ostream* out)
{
    *out << "at " << c.index;
}

class ListInsert : public ::testing::TestWithParam<InsertCase>
{
};

TEST_P(ListInsert, ItemAddedAtIndex_GoesThereOrIsRefusedPastTheEnds)
{
    BList list = listOf("abc");
    // Index 3 equals the count and appends; 4 would leave a gap and is refused, as is -1.
    EXPECT_EQ(list.AddItem(letter('x'), GetParam().index), GetParam().added);
    EXPECT_EQ(lettersOf(list), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Indices, ListInsert,
                         ::testing::Values(InsertCase{0, true, "xabc"}, InsertCase{1, true, "axbc"},
                                           InsertCase{3, true, "abcx"}, InsertCase{4, false, "abc"},
                                           InsertCase{-1, false, "abc"}),
                         [](const ::testing::TestParamInfo<InsertCase>& info) {
                             // Test names can't hold a minus sign, so -1 becomes "AtMinus1" and 3
                             // becomes "At3".
                             int32 index = info.param.index;
                             return (index < 0 ? "AtMinus" : "At") +
                                    std::to_string(std::abs(index));
                         });

TEST(List, RemovedByIndex_LaterItemsMoveUpAndOutOfRangeGivesNull)
{
    BList list = listOf("abcd");
    // The int32 cast picks removal by index over removal by item, which takes a pointer.
    EXPECT_EQ(list.RemoveItem(int32(1)), letter('b'));
    EXPECT_EQ(lettersOf(list), "acd");
    // With 'b' gone, 'd' has moved from 3 to 2. Removing it makes 2 out of range for the next
    // call.
    EXPECT_EQ(list.RemoveItem(int32(2)), letter('d'));
    EXPECT_EQ(list.RemoveItem(int32(2)), nullptr);
    EXPECT_EQ(list.RemoveItem(int32(-1)), nullptr);
    EXPECT_EQ(lettersOf(list), "ac");
}

TEST(List, RemovedByItem_OnlyTheFirstOccurrenceGoes)
{
    BList list = listOf("abab");
    EXPECT_TRUE(list.RemoveItem(letter('a')));
    EXPECT_EQ(lettersOf(list), "bab");
    EXPECT_EQ(list.IndexOf(letter('b')), 0);
    EXPECT_FALSE(list.RemoveItem(letter('z')));
    EXPECT_EQ(lettersOf(list), "bab");
}

TEST(List, GrownPastManyBlocks_KeepsEveryItemInOrder)
{
    // Small blocks force many growths within 26 items, and 20 is passed once. Zero and negative
    // sizes must still give a list that grows.
    for (int32 blockSize : {1, 2, 3, 20, 0, -5}) {
        SCOPED_TRACE(blockSize);
        BList list = listOf("abcdefghijklmnopqrstuvwxyz", blockSize);
        EXPECT_EQ(lettersOf(list), "abcdefghijklmnopqrstuvwxyz");
        EXPECT_EQ(list.IndexOf(letter('q')), 16);
        list.AddItem(letter('m'), 0);
        EXPECT_EQ(list.FirstItem(), letter('m'));
        EXPECT_EQ(list.LastItem(), letter('z'));
    }
}

TEST(List, AppendedToItself_HoldsItsItemsTwiceInOrder)
{
    // With room for exactly the items, the append has to grow the list it reads from.
    BList list = listOf("abc", 3);
    // The number of items to append must be settled before the list grows; a count read again on
    // each step would never be reached.
    EXPECT_TRUE(list.AddList(&list));
    EXPECT_EQ(lettersOf(list), "abcabc");

    BList empty;
    // Appending an empty list succeeds and changes nothing, while a null list is refused.
    EXPECT_TRUE(list.AddList(&empty));
    EXPECT_FALSE(list.AddList(nullptr));
    EXPECT_EQ(lettersOf(list), "abcabc");
}

TEST(List, CopiedOrAssigned_IsEditedApartFromTheOriginal)
{
    BList original = listOf("abc", 2);
    BList copy(original);
    BList assigned = listOf("xyz");
    assigned = original;
    // Each of the three lists gets a different edit, so storage shared between any two would show
    // in the comparisons.
    copy.RemoveItem(int32(0));
    assigned.AddItem(letter('d'));
    original.AddItem(letter('e'), 0);

    EXPECT_EQ(lettersOf(original), "eabc");
    EXPECT_EQ(lettersOf(copy), "bc");
    EXPECT_EQ(lettersOf(assigned), "abcd");

    // Assigning through a reference makes this a self-assignment, which must not free or clear the
    // items it is about to copy.
    BList& same = original;
    original = same;
    EXPECT_EQ(lettersOf(original), "eabc");
}

TEST(List, EmptiedOrNeverFilled_AnswersNothingAndTakesNewItems)
{
    BList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.FirstItem(), nullptr);
    EXPECT_EQ(list.LastItem(), nullptr);
    EXPECT_EQ(list.ItemAt(0), nullptr);
    EXPECT_EQ(list.IndexOf(letter('a')), -1);
    EXPECT_FALSE(list.HasItem(letter('a')));

    list = listOf("abc");
    list.MakeEmpty();
    EXPECT_TRUE(list.IsEmpty());
    // Index 0 was valid before MakeEmpty, so this shows that the old item is out of reach.
    EXPECT_EQ(list.ItemAt(0), nullptr);
    EXPECT_EQ(list.ItemAt(-1), nullptr);
    list.AddItem(letter('d'));
    EXPECT_EQ(lettersOf(list), "d");
    EXPECT_TRUE(list.HasItem(letter('d')));
}

} // namespace
