#include "platform/support/DataIO.h"
#include "platform/support/EntryRef.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

TEST(MallocIO, WrittenAcrossGrowthAndRead_GivesBackTheBytes)
{
    BMallocIO io;
    std::string block(1000, 'x');
    for (int i = 0; i < 10; i++)
        ASSERT_EQ(io.Write(block.data(), block.size()), 1000);
    EXPECT_EQ(io.BufferLength(), 10000u);
    EXPECT_EQ(io.Position(), 10000);

    EXPECT_EQ(io.Seek(20, SEEK_END), 10020);
    EXPECT_EQ(io.Write("ab", 2), 2);
    EXPECT_EQ(io.BufferLength(), 10022u);
    EXPECT_EQ(static_cast<const char*>(io.Buffer())[10005], '\0'); // the gap reads as zeros

    EXPECT_EQ(io.Seek(9998, SEEK_SET), 9998);
    char out[64] = {};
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
    EXPECT_EQ(writable.Write("0123456789", 10), 8);
    EXPECT_EQ(std::string(block, 8), "01234567");
    EXPECT_LT(writable.Write("x", 1), 0);
    writable.Seek(-3, SEEK_END);
    char out[8] = {};
    EXPECT_EQ(writable.Read(out, 8), 3);
    EXPECT_EQ(std::string(out, 3), "567");

    const char* text = "abc";
    BMemoryIO readOnly(static_cast<const void*>(text), 3);
    EXPECT_LT(readOnly.Write("x", 1), 0);
    EXPECT_EQ(readOnly.Read(out, 8), 3);
}

TEST(EntryRef, Path_JoinsDirectoryAndLeaf)
{
    EXPECT_EQ(entry_ref("/home/ann/Key Configs", "mine").path(), "/home/ann/Key Configs/mine");
    EXPECT_EQ(entry_ref("/", "etc").path(), "/etc");
    EXPECT_EQ(entry_ref().path(), "");
    EXPECT_TRUE(entry_ref().IsEmpty());
    EXPECT_EQ(entry_ref("/a", "b"), entry_ref("/a", "b"));
    EXPECT_NE(entry_ref("/a", "b"), entry_ref("/a", "c"));
}
