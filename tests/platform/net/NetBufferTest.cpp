/*
 * Pins down the byte layout of BNetBuffer and its behaviour as a queue, where appends go to the
 * end and removes take from the front. Integers are compared with literal bytes, and a message
 * with its length followed by its flattened form. A remove that fails must leave the contents
 * unchanged, so a caller whose value is cut short can append the rest and try again.
 */
#include "platform/net/NetBuffer.h"
#include "platform/app/Message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

std::string bytesOf(const BNetBuffer& buffer)
{
    return std::string(buffer.Data(), buffer.Size());
}

TEST(NetBufferTest, Integers_TravelBigEndian_AndComeBackInOrder)
{
    BNetBuffer buffer;
    buffer.AppendUint16(510);
    buffer.AppendInt32('proj');
    buffer.AppendInt32(-2);
    // Ten bytes in all, 2 + 4 + 4: 510 is 0x01FE, and -2 in two's complement is FF FF FF FE.
    EXPECT_EQ(bytesOf(buffer), std::string("\x01\xFE"
                                           "proj"
                                           "\xFF\xFF\xFF\xFE",
                                           10));

    uint16 length = 0;
    int32 kind = 0, minusTwo = 0;
    ASSERT_EQ(buffer.RemoveUint16(length), B_OK);
    ASSERT_EQ(buffer.RemoveInt32(kind), B_OK);
    ASSERT_EQ(buffer.RemoveInt32(minusTwo), B_OK);
    EXPECT_EQ(length, 510);
    EXPECT_EQ(kind, static_cast<int32>('proj'));
    EXPECT_EQ(minusTwo, -2);
    EXPECT_EQ(buffer.Size(), 0u);
}

TEST(NetBufferTest, Message_IsItsLengthThenItsFlattenedBytes)
{
    BMessage message('test');
    message.AddFloat("iGlfSize", 2.5f);
    BNetBuffer buffer;
    ASSERT_EQ(buffer.AppendMessage(message), B_OK);
    ASSERT_EQ(buffer.Size(), 4 + static_cast<size_t>(message.FlattenedSize()));
    int32 length = 0;
    // Taking the length from a copy keeps it at the front of the original, where RemoveMessage
    // below still needs it.
    BNetBuffer peek = buffer;
    peek.RemoveInt32(length);
    EXPECT_EQ(length, message.FlattenedSize());

    BMessage back;
    ASSERT_EQ(buffer.RemoveMessage(back), B_OK);
    float size = 0;
    EXPECT_EQ(back.what, static_cast<uint32>('test'));
    EXPECT_EQ(back.FindFloat("iGlfSize", &size), B_OK);
    EXPECT_EQ(size, 2.5f);
}

// Every Remove on bytes that do not hold what it takes fails and leaves the bytes alone.
TEST(NetBufferTest, RemoveFromTooFewOrWrongBytes_FailsAndConsumesNothing)
{
    BMessage message('test');
    message.AddInt32("value", 7);
    BNetBuffer whole;
    whole.AppendMessage(message);
    std::string flat = bytesOf(whole);
    std::string corrupt = flat;
    // Bytes 0 to 3 are the length, so index 5 falls in the message itself: the length still fits
    // and only the content is wrong.
    corrupt[5] ^= 0x55; // inside the flattened header

    struct Case
    {
        const char* what;
        std::string bytes;
        std::function<status_t(BNetBuffer&)> remove;
    };
    // The lambdas write here by reference; the values are not looked at, as only the status and
    // the remaining bytes count.
    uint16 u16;
    int32 i32;
    char data[8];
    BMessage out;
    // The cut message lacks its last byte, so its length promises one more than is there. FF FF FF
    // F0 read as an int32 is -16.
    const Case cases[] = {
        {"uint16 from 1 byte", "\x01", [&](BNetBuffer& b) { return b.RemoveUint16(u16); }},
        {"int32 from 3 bytes", "abc", [&](BNetBuffer& b) { return b.RemoveInt32(i32); }},
        {"8 bytes from 7", "1234567", [&](BNetBuffer& b) { return b.RemoveData(data, 8); }},
        {"message cut short", flat.substr(0, flat.size() - 1),
         [&](BNetBuffer& b) { return b.RemoveMessage(out); }},
        {"message with a negative length", std::string("\xFF\xFF\xFF\xF0", 4) + "xxxx",
         [&](BNetBuffer& b) { return b.RemoveMessage(out); }},
        {"message bytes that are not a message", corrupt,
         [&](BNetBuffer& b) { return b.RemoveMessage(out); }},
        {"skip past the end", "ab", [&](BNetBuffer& b) { return b.Skip(3); }},
    };
    for (const Case& c : cases) {
        BNetBuffer buffer;
        buffer.AppendData(c.bytes.data(), c.bytes.size());
        EXPECT_NE(c.remove(buffer), B_OK) << c.what;
        EXPECT_EQ(bytesOf(buffer), c.bytes) << c.what;
    }
}

TEST(NetBufferTest, ReadingFromTheFront_ThenAppending_KeepsTheUnreadBytes)
{
    // Two in, one out: the stream reads 0, 1, 1, 2, 2, 3, ...
    BNetBuffer buffer;
    for (int32 round = 0; round < 1000; round++) {
        buffer.AppendInt32(round);
        buffer.AppendInt32(round + 1);
        int32 value = -1;
        ASSERT_EQ(buffer.RemoveInt32(value), B_OK);
        // Round r reads item r of the stream, counted from 0. In round 5 that is the sixth item,
        // 3, which is (5 + 1) / 2.
        ASSERT_EQ(value, (round + 1) / 2);
    }
}

} // namespace
