/*
 * Checks the in-memory streams BMallocIO and BMemoryIO, and the path that entry_ref builds. One
 * stream grows as it is written, the other is held to a block given by the caller, and a table
 * then runs both through BPositionIO to show that they read and seek alike. Read, Write and Seek
 * share one position, so each expected number depends on the calls before it.
 */
#include "platform/support/DataIO.h"
#include "platform/support/EntryRef.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

TEST(MallocIO, WrittenAcrossGrowthAndRead_GivesBackTheBytes)
{
    BMallocIO io;
    std::string block(1000, 'x');
    for (int i = 0; i < 10; i++)
        ASSERT_EQ(io.Write(block.data(), block.size()), 1000);
    EXPECT_EQ(io.BufferLength(), 10000u);
    EXPECT_EQ(io.Position(), 10000);

    // Seeking past the end is allowed: 10000 + 20 = 10020, and the two bytes written there bring
    // the length to 10022.
    EXPECT_EQ(io.Seek(20, SEEK_END), 10020);
    EXPECT_EQ(io.Write("ab", 2), 2);
    EXPECT_EQ(io.BufferLength(), 10022u);
    EXPECT_EQ(static_cast<const char*>(io.Buffer())[10005], '\0'); // the gap reads as zeros

    EXPECT_EQ(io.Seek(9998, SEEK_SET), 9998);
    char out[64] = {};
    // From 9998 to 10022 are 24 bytes: two of "x", 20 zeros of the gap, then "ab" at index 22.
    EXPECT_EQ(io.Read(out, sizeof(out)), 24);
    EXPECT_EQ(std::string(out, 2), "xx");
    EXPECT_EQ(std::string(out + 22, 2), "ab");
    EXPECT_EQ(io.Read(out, sizeof(out)), 0);
    EXPECT_LT(io.Seek(-1, SEEK_SET), 0);
}

TEST(MemoryIO, BoundedByItsBlock_ReadOnlyWhenConst)
{
    char block[8] = {};
    BMemoryIO writable(static_cast<void*>(block), sizeof(block));
    // A write that doesn't fit is cut to the room left and reports 8. Once the block is full, a
    // further write is an error.
    EXPECT_EQ(writable.Write("0123456789", 10), 8);
    EXPECT_EQ(std::string(block, 8), "01234567");
    EXPECT_LT(writable.Write("x", 1), 0);
    // Position 8 - 3 = 5, which leaves "567".
    writable.Seek(-3, SEEK_END);
    char out[8] = {};
    EXPECT_EQ(writable.Read(out, 8), 3);
    EXPECT_EQ(std::string(out, 3), "567");

    const char* text = "abc";
    // The const pointer selects the read-only stream.
    BMemoryIO readOnly(static_cast<const void*>(text), 3);
    EXPECT_LT(readOnly.Write("x", 1), 0);
    EXPECT_EQ(readOnly.Read(out, 8), 3);
}

// Both blocks read and seek alike; each row makes one holding "abcdef".
TEST(BlockIO, ReadAndSeekAtTheEdges_SameForBothBlocks)
{
    // Static, so the lambdas can use it without capturing it.
    static const char kText[] = "abcdef";
    struct Row
    {
        const char* label;
        std::function<std::unique_ptr<BPositionIO>()> make;
    };
    const Row rows[] = {
        {"malloc",
         [] {
             auto io = std::make_unique<BMallocIO>();
             io->Write(kText, 6);
             // Writing left the position at 6; rewinding matches a new BMemoryIO, which starts at
             // 0.
             io->Seek(0, SEEK_SET);
             return std::unique_ptr<BPositionIO>(std::move(io));
         }},
        {"memory", [] { return std::unique_ptr<BPositionIO>(new BMemoryIO(kText, 6)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::unique_ptr<BPositionIO> io = row.make();
        char out[8] = {};
        EXPECT_EQ(io->Read(out, 0), 0);
        EXPECT_EQ(io->Position(), 0);
        EXPECT_EQ(io->Seek(2, SEEK_CUR), 2);
        EXPECT_EQ(io->Seek(1, SEEK_CUR), 3);
        EXPECT_EQ(io->Read(out, 2), 2);
        EXPECT_EQ(std::string(out, 2), "de");
        EXPECT_EQ(io->Position(), 5);
        // 5 - 6 would be before the start, and 42 is no seek mode. Both are refused without moving
        // the position.
        EXPECT_EQ(io->Seek(-6, SEEK_CUR), B_BAD_VALUE);
        EXPECT_EQ(io->Seek(0, 42), B_BAD_VALUE);
        EXPECT_EQ(io->Position(), 5);
        // Past the end there is nothing to read, and the position stays where it was put.
        EXPECT_EQ(io->Seek(4, SEEK_END), 10);
        EXPECT_EQ(io->Read(out, sizeof(out)), 0);
        EXPECT_EQ(io->Position(), 10);
    }
    BMallocIO empty;
    char out[1];
    EXPECT_EQ(empty.Read(out, sizeof(out)), 0);
}

TEST(EntryRef, Path_JoinsDirectoryAndLeaf)
{
    EXPECT_EQ(entry_ref("/home/ann/Key Configs", "mine").path(), "/home/ann/Key Configs/mine");
    // The root already ends in a slash, so no second one is added.
    EXPECT_EQ(entry_ref("/", "etc").path(), "/etc");
    // An empty reference gives an empty path, not "/".
    EXPECT_EQ(entry_ref().path(), "");
    EXPECT_TRUE(entry_ref().IsEmpty());
    EXPECT_EQ(entry_ref("/a", "b"), entry_ref("/a", "b"));
    EXPECT_NE(entry_ref("/a", "b"), entry_ref("/a", "c"));
}
