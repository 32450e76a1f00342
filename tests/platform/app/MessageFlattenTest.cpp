#include "FieldCases.h"
#include "platform/app/Message.h"
#include "platform/support/DataIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using fieldcases::FieldCase;
using fieldcases::fieldCases;

namespace {

// Flattens into a buffer of exactly FlattenedSize() bytes. The 0x55 fill makes a byte that Flatten
// leaves unwritten stand out in a comparison, for example in padding that should be zero. The
// check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
std::string flatten(const BMessage& message)
{
    std::string bytes(message.FlattenedSize(), '\x55');
    EXPECT_EQ(message.Flatten(&bytes[0], bytes.size()), B_OK);
    return bytes;
}

std::string fromHex(const char* hex)
{
    // The leading space in the format skips blanks, %2x takes at most two digits and %n tells how
    // many characters to step over. Digits that run together, as in 7970, therefore still split
    // into 79 and 70. Reading stops at the end of the text or at the first thing that is not hex.
    std::string bytes;
    unsigned value;
    int used;
    while (std::sscanf(hex, " %2x%n", &value, &used) == 1) {
        bytes.push_back(static_cast<char>(value));
        hex += used;
    }
    return bytes;
}

// Hand-built flattened messages in either byte order, for input our writer never makes.
struct Builder
{
    explicit Builder(bool bigEndian, uint32 what = 0, uint8 headerFlags = 0x01) : big(bigEndian)
    {
        // The marker is spelled backwards in the other byte order. Marker, checksum, size and what
        // take 4 bytes each and the flags one, so the header is 17 bytes and the size sits at
        // offset 8.
        bytes = big ? "FOB1" : "1BOF";
        word(0); // checksum: readers do not check it
        word(0); // size, patched by finish()
        word(what);
        byte(headerFlags);
    }

    void byte(uint8 value) { bytes.push_back(static_cast<char>(value)); }
    void word(uint32 value) { put(&value, 4); }
    void half(uint16 value) { put(&value, 2); }
    void real(float value) { put(&value, 4); }
    void wide(double value) { put(&value, 8); }
    void raw(const std::string& data) { bytes += data; }
    // An integer of size bytes in the builder's byte order.
    void put(const void* value, size_t size)
    {
        // Counts on a little-endian host, whose memory holds the lowest byte first. The uint16
        // 0x0102 lies there as 02 01, which is copied as it is for a little-endian message and
        // backwards, as 01 02, for a big-endian one.
        const char* p = static_cast<const char*>(value);
        for (size_t i = 0; i < size; i++)
            bytes.push_back(big ? p[size - 1 - i] : p[i]);
    }

    // A field with an int32 count and data size (never mini), whose data the caller built.
    void field(uint8 flags, type_code type, int32 count, const char* name, const std::string& data)
    {
        // Flag bits: 0x01 valid, 0x02 mini, 0x04 fixed size, 0x08 single item. With the single bit
        // set no count is written and the count argument is ignored. The mini bit must not be
        // passed, because the count and size written here take four bytes each.
        byte(flags);
        word(type);
        if (!(flags & 0x08))
            word(count);
        word(static_cast<uint32>(data.size()));
        byte(static_cast<uint8>(std::strlen(name)));
        raw(name);
        raw(data);
    }

    std::string finish()
    {
        // A zero where the next field's flags would be ends the message, and the size includes it:
        // a message without fields has 17 + 1 = 18 bytes. Each call appends another terminator, so
        // call this once.
        byte(0);
        std::string sized = bytes;
        uint32 size = static_cast<uint32>(sized.size());
        Builder patch(big);
        patch.bytes.clear();
        patch.word(size);
        sized.replace(8, 4, patch.bytes);
        return sized;
    }

    // The data of a variable-size item: length, bytes, zero padding.
    std::string item(const std::string& data)
    {
        Builder b(big);
        b.bytes.clear();
        b.word(static_cast<uint32>(data.size()));
        b.raw(data);
        // The length word counts towards the padding: 3 bytes of data make 4 + 3 = 7 and get one
        // zero, 11 make 15 and also get one, 4 make 8 and get none.
        while ((b.bytes.size()) % 8 != 0)
            b.byte(0);
        return b.bytes;
    }

    template <typename T> std::string values(std::initializer_list<T> list)
    {
        Builder b(big);
        b.bytes.clear();
        // Each element is swapped by itself, so a rectangle has to be passed as four floats. As
        // one 16-byte value its coordinates would change places too.
        for (T v : list)
            b.put(&v, sizeof(v));
        return b.bytes;
    }

    bool big;
    std::string bytes;
};

// Unflatten must answer an error and leave the message empty.
void expectRefused(const std::string& bytes)
{
    // The field put in beforehand shows whether a failed Unflatten clears old contents as well.
    BMessage message('prev');
    message.AddInt32("left over", 1);
    EXPECT_NE(message.Unflatten(bytes.data(), bytes.size()), B_OK);
    EXPECT_TRUE(message.IsEmpty());
}

// Builds a message that mixes a string, floats, two nested messages, a bool and an int16, for
// tests that need varied valid input. The floats are multiples of 1.5, which a float holds
// exactly. AddMessage keeps a copy, so quaternion may go out of scope at the end of each round.
BMessage gameObjectArchive()
{
    BMessage archive;
    archive.AddString("class", "rock");
    const char* names[] = {"iGlfX",    "iGlfY",    "iGlfZ",    "iGlfXMom",
                           "iGlfYMom", "iGlfZMom", "iGlfSize", "iGlfMass"};
    for (int i = 0; i < 8; i++)
        archive.AddFloat(names[i], 1.5f * i);
    for (const char* name : {"iQOrientation", "iQOrientationChange"}) {
        BMessage quaternion('ack!');
        quaternion.AddString("class", "quaternion");
        quaternion.AddFloat("iFQ", 1);
        quaternion.AddFloat("iFX", 0);
        quaternion.AddFloat("iFY", 0.5f);
        quaternion.AddFloat("iFZ", -0.5f);
        archive.AddMessage(name, &quaternion);
    }
    archive.AddBool("mBNetUpdates", true);
    archive.AddInt16("iI16GoId", 321);
    return archive;
}

const char* kColorPicker =
    "31 42 4f 46 01 00 00 46 46 00 00 00 00 00 00 00 01 0b 52 54 53 43 28 05 74 79"
    "70 65 73 21 00 00 00 61 70 70 6c 69 63 61 74 69 6f 6e 2f 78 2d 76 6e 64 2e 42"
    "65 2e 63 6f 6c 6f 72 50 69 63 6b 65 72 00 00 70 41 00";

} // namespace

TEST(MessageFlatten, EveryType_ThroughFlattenAndUnflatten_ComesBackWithTypeCountAndValues)
{
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.label);
        // One value can use the single-item form, two need a count, and 300 is more than a
        // one-byte count can hold.
        for (int values : {1, 2, 300}) {
            BMessage original('test');
            for (int i = 0; i < values; i++)
                ASSERT_EQ(c.add(original, "field", i + 1), B_OK);
            std::string bytes = flatten(original);
            ASSERT_EQ(bytes.substr(0, 4), "1BOF");

            BMessage read;
            ASSERT_EQ(read.Unflatten(bytes.data(), bytes.size()), B_OK);
            EXPECT_EQ(read.what, uint32('test'));
            type_code type = 0;
            int32 count = 0;
            ASSERT_EQ(read.GetInfo("field", &type, &count), B_OK);
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(count, values);
            bool matches = false;
            for (int i = 0; i < values; i++) {
                EXPECT_EQ(c.find(read, "field", i, i + 1, &matches), B_OK);
                EXPECT_TRUE(matches) << "value " << i;
            }
            // Writing the read message again must give the same bytes, which covers what the finds
            // above do not look at.
            EXPECT_EQ(flatten(read), bytes);
        }
    }
}

TEST(MessageFlatten, DocumentedExamples_WrittenByteForByte)
{
    EXPECT_EQ(flatten(BMessage()),
              fromHex("31 42 4f 46 01 00 00 12 12 00 00 00 00 00 00 00 01 00"));

    BMessage ids('dloi');
    for (int16 id : {7, 12, 2500})
        ids.AddInt16("Object IDs", id);
    EXPECT_EQ(flatten(ids), fromHex("31 42 4f 46 65 6c 6f 93 2a 00 00 00 69 6f 6c 64 01 07 "
                                    "54 52 48 53 03 06 0a 4f 62 6a 65 63 74 20 49 44 73 07 "
                                    "00 0c 00 c4 09 00"));

    BMessage prefs('prfs');
    prefs.AddString("KeyConfig", "/home/ann/Key Configs/mine");
    EXPECT_EQ(flatten(prefs),
              fromHex("31 42 4f 46 71 72 66 b5 42 00 00 00 73 66 72 70 01 0b 52 54 53 43 20 09 "
                      "4b 65 79 43 6f 6e 66 69 67 1b 00 00 00 2f 68 6f 6d 65 2f 61 6e 6e 2f 4b "
                      "65 79 20 43 6f 6e 66 69 67 73 2f 6d 69 6e 65 00 00 00"));

    // That writer left its padding as garbage; ours is zeros.
    BMessage types;
    types.AddString("types", "application/x-vnd.Be.colorPicker");
    std::string expected = fromHex(kColorPicker);
    std::string written = flatten(types);
    // The string is 33 bytes with its NUL; with the length word that makes 37, padded to 40. The
    // three padding bytes lie at offsets 66 to 68 and are checked for zeros, everything around
    // them against the sample. The checksum is in the compared part, so it must come out the same
    // despite the different padding.
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(written.substr(0, 66), expected.substr(0, 66));
    EXPECT_EQ(written.substr(66, 3), std::string(3, '\0'));
    EXPECT_EQ(written.substr(69), expected.substr(69));
}

TEST(MessageFlatten, OriginalWritersBytesWithGarbagePadding_Read)
{
    std::string bytes = fromHex(kColorPicker);
    BMessage message;
    ASSERT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_OK);
    std::string type;
    ASSERT_EQ(message.FindString("types", &type), B_OK);
    EXPECT_EQ(type, "application/x-vnd.Be.colorPicker");
}

TEST(MessageFlatten, BigEndianWriter_FieldsReadWithTheirValues)
{
    // The nested message is finished first and goes into the outer one as the bytes of a
    // variable-size item. It carries a marker, and so a byte order, of its own.
    Builder inner(true, 'ack!');
    inner.field(0x09, B_STRING_TYPE, 1, "class", inner.item(std::string("quaternion", 11)));
    inner.field(0x05, B_FLOAT_TYPE, 2, "iFQ", inner.values<float>({0.25f, -8.5f}));
    std::string innerBytes = inner.finish();

    Builder outer(true, 'prfs');
    // In this order -300 is FE D4, which would read as -11010 if it were not swapped. Below, 70000
    // and 1 << 40 do not fit in 16 and 32 bits, so a value cut short shows too.
    outer.field(0x0d, B_INT16_TYPE, 1, "iI16GoId", outer.values<int16>({-300}));
    outer.field(0x05, B_INT32_TYPE, 2, "ids", outer.values<int32>({70000, -2}));
    outer.field(0x0d, B_INT64_TYPE, 1, "big", outer.values<int64>({int64(1) << 40}));
    outer.field(0x0d, B_DOUBLE_TYPE, 1, "d", outer.values<double>({1.0 / 3}));
    outer.field(0x0d, B_RECT_TYPE, 1, "frame", outer.values<float>({1, 2, 300, 400}));
    outer.field(0x0d, B_POINT_TYPE, 1, "data", outer.values<float>({5, -6}));
    outer.field(0x0d, B_BOOL_TYPE, 1, "on", std::string(1, '\x01'));
    outer.field(0x0d, B_RAW_TYPE, 1, "raw", std::string("\x01\x02\x03", 3));
    outer.field(0x09, B_MESSAGE_TYPE, 1, "iQOrientation", outer.item(innerBytes));
    std::string bytes = outer.finish();

    BMessage message;
    ASSERT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_OK);
    EXPECT_EQ(message.what, uint32('prfs'));
    int16 id = 0;
    int32 second = 0;
    int64 big = 0;
    double d = 0;
    BRect frame;
    BPoint point;
    bool on = false;
    EXPECT_EQ(message.FindInt16("iI16GoId", &id), B_OK);
    EXPECT_EQ(id, -300);
    EXPECT_EQ(message.FindInt32("ids", 1, &second), B_OK);
    EXPECT_EQ(second, -2);
    EXPECT_EQ(message.FindInt64("big", &big), B_OK);
    EXPECT_EQ(big, int64(1) << 40);
    EXPECT_EQ(message.FindDouble("d", &d), B_OK);
    EXPECT_EQ(d, 1.0 / 3);
    EXPECT_EQ(message.FindRect("frame", &frame), B_OK);
    EXPECT_EQ(frame, BRect(1, 2, 300, 400));
    EXPECT_EQ(message.FindPoint("data", &point), B_OK);
    EXPECT_EQ(point, BPoint(5, -6));
    EXPECT_EQ(message.FindBool("on", &on), B_OK);
    EXPECT_TRUE(on);
    const void* raw = nullptr;
    ssize_t rawSize = 0;
    ASSERT_EQ(message.FindData("raw", B_RAW_TYPE, &raw, &rawSize), B_OK);
    // Raw data has no known element type, so its bytes must come through unswapped.
    EXPECT_EQ(std::string(static_cast<const char*>(raw), rawSize), "\x01\x02\x03");

    BMessage quaternion;
    ASSERT_EQ(message.FindMessage("iQOrientation", &quaternion), B_OK);
    EXPECT_EQ(quaternion.what, uint32('ack!'));
    float q = 0;
    EXPECT_EQ(quaternion.FindFloat("iFQ", 1, &q), B_OK);
    EXPECT_EQ(q, -8.5f);
    std::string name;
    EXPECT_EQ(quaternion.FindString("class", &name), B_OK);
    EXPECT_EQ(name, "quaternion");
}

TEST(MessageFlatten, TargetAndReplyBlocks_SkippedByTheHeaderFlags)
{
    for (bool big : {false, true}) {
        // The two extra flags announce the blocks written next, 4 bytes of target and 16 of reply.
        // A reader that missed them would take the target's first byte for field flags; in the
        // big-endian form that byte is 0 and would end the message before x.
        Builder b(big, 'WDMT', 0x01 | 0x02 | 0x04);
        b.word(77);                      // target token
        b.word(1), b.word(2), b.word(3); // reply port, handler, team
        b.raw(std::string("\x01\x00\x00\x01", 4));
        b.field(0x0d, B_FLOAT_TYPE, 1, "x", b.values<float>({2.5f}));
        std::string bytes = b.finish();
        BMessage message;
        ASSERT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_OK) << big;
        float x = 0;
        EXPECT_EQ(message.FindFloat("x", &x), B_OK);
        EXPECT_EQ(x, 2.5f);
    }
}

TEST(MessageFlatten, PointerOfA32BitWriter_ReadAsAPointer)
{
    Builder b(false);
    // The item has 4 bytes where a 64-bit reader's pointer has 8, so the reader must widen it and
    // not refuse it for its size.
    b.field(0x0d, B_POINTER_TYPE, 1, "p", b.values<uint32>({0x1234}));
    std::string bytes = b.finish();
    BMessage message;
    ASSERT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_OK);
    void* pointer = nullptr;
    EXPECT_EQ(message.FindPointer("p", &pointer), B_OK);
    EXPECT_EQ(pointer, reinterpret_cast<void*>(0x1234));
}

TEST(MessageFlatten, UnusualButHarmlessInput_Read)
{
    struct Case
    {
        const char* label;
        std::function<void(Builder&)> build;
        std::function<void(const BMessage&)> check;
    };
    std::vector<Case> cases = {
        {"bool byte other than 0 or 1 reads as true",
         [](Builder& b) { b.field(0x0d, B_BOOL_TYPE, 1, "on", std::string(1, '\x07')); },
         [](const BMessage& m) {
             bool on = false;
             EXPECT_EQ(m.FindBool("on", &on), B_OK);
             EXPECT_TRUE(on);
             // The writer puts down 1, not the 7 that was read. The value is at offset 26: 17
             // bytes of header, 1 of flags, 4 of type, 1 of size, 1 of name length and 2 of name.
             EXPECT_EQ(flatten(m).substr(26, 1), "\x01");
         }},
        {"name repeated with the same type adds its values",
         [](Builder& b) {
             // The values join in reading order as 1, 2, 3, so index 2 holds 3. The first field is
             // in single form and the second has a count, which does not keep them apart.
             b.field(0x0d, B_INT16_TYPE, 1, "ids", b.values<int16>({1}));
             b.field(0x05, B_INT16_TYPE, 2, "ids", b.values<int16>({2, 3}));
         },
         [](const BMessage& m) {
             int16 last = 0;
             EXPECT_EQ(m.FindInt16("ids", 2, &last), B_OK);
             EXPECT_EQ(last, 3);
         }},
        {"last item's padding missing",
         [](Builder& b) {
             std::string item = b.item(std::string("ab", 3));
             b.field(0x09, B_STRING_TYPE, 1, "s", item.substr(0, 4 + 3));
         },
         [](const BMessage& m) { EXPECT_TRUE(m.HasString("s")); }},
        {"string with a NUL inside finds its first part",
         [](Builder& b) { b.field(0x09, B_STRING_TYPE, 1, "s", b.item(std::string("ab\0cd", 6))); },
         [](const BMessage& m) {
             // The item is ab, NUL, cd, NUL. It is accepted because its last byte is a NUL, and
             // the find stops at the first.
             std::string s;
             EXPECT_EQ(m.FindString("s", &s), B_OK);
             EXPECT_EQ(s, "ab");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Builder b(false);
        c.build(b);
        std::string bytes = b.finish();
        BMessage message;
        ASSERT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_OK);
        c.check(message);
    }

    // The checksum is not checked: a wrong one still reads.
    std::string bytes = flatten(gameObjectArchive());
    bytes[5] ^= 0x5a;
    BMessage message;
    EXPECT_EQ(message.Unflatten(bytes.data(), bytes.size()), B_OK);
}

TEST(MessageFlatten, MalformedFields_Refused)
{
    struct Case
    {
        const char* label;
        std::function<void(Builder&)> build;
    };
    // Every case goes through finish(), so the overall size and the terminator are in order and
    // the refusal has to come from the field itself.
    std::vector<Case> cases = {
        {"name repeated with another type",
         [](Builder& b) {
             b.field(0x0d, B_INT16_TYPE, 1, "x", b.values<int16>({1}));
             b.field(0x0d, B_INT32_TYPE, 1, "x", b.values<int32>({1}));
         }},
        {"fixed data size not a multiple of the count",
         [](Builder& b) { b.field(0x05, B_RAW_TYPE, 3, "r", std::string(7, 'x')); }},
        {"known type of the wrong item size",
         [](Builder& b) { b.field(0x0d, B_INT32_TYPE, 1, "i", std::string(2, 'x')); }},
        {"count of zero", [](Builder& b) { b.field(0x05, B_INT8_TYPE, 0, "i", ""); }},
        {"negative count", [](Builder& b) { b.field(0x05, B_INT8_TYPE, -4, "i", "abcd"); }},
        {"string without its NUL",
         [](Builder& b) { b.field(0x09, B_STRING_TYPE, 1, "s", b.item("abc")); }},
        {"string flagged fixed size",
         [](Builder& b) { b.field(0x0d, B_STRING_TYPE, 1, "s", std::string("ab\0", 3)); }},
        {"zero-length name",
         [](Builder& b) { b.field(0x0d, B_INT8_TYPE, 1, "", std::string(1, 'x')); }},
        {"item longer than its block",
         [](Builder& b) {
             // The length word says 4, but the cut to 6 bytes leaves only 2 of the string.
             b.field(0x09, B_STRING_TYPE, 1, "s", b.item(std::string("abc", 4)).substr(0, 6));
         }},
        {"item count beyond the items present",
         [](Builder& b) {
             // One item is present, so the reader has to check the count against the data and
             // cannot take it at its word.
             b.field(0x01, B_STRING_TYPE, 1000000, "s", b.item(std::string("abc", 4)));
         }},
        {"nested message that is malformed",
         [](Builder& b) { b.field(0x09, B_MESSAGE_TYPE, 1, "m", b.item("1BOFgarbage!!!!!!!!")); }},
        {"data size beyond the message",
         [](Builder& b) {
             // Written piece by piece because field() records the true size. The size claimed here
             // is 15 below the largest int32, so adding an offset to it in 32 bits could overflow.
             b.byte(0x0d);
             b.word(B_RAW_TYPE);
             b.word(0x7ffffff0);
             b.byte(1);
             b.raw("r");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Builder b(false);
        c.build(b);
        expectRefused(b.finish());
    }

    // A name with a NUL inside: field() stops a name at its NUL, so it is built here.
    Builder b(false);
    b.byte(0x0d);
    b.word(B_INT8_TYPE);
    // The single bit is set, so there is no count and this word is the data size.
    b.word(1);
    b.byte(3);
    b.raw(std::string("a\0b", 3));
    b.byte(1);
    expectRefused(b.finish());
}

TEST(MessageFlatten, BrokenHeaders_Refused)
{
    std::string valid = flatten(gameObjectArchive());
    auto withSize = [&](uint32 size) {
        std::string bytes = valid;
        std::memcpy(&bytes[8], &size, 4);
        return bytes;
    };
    expectRefused("");
    expectRefused(std::string("FOB2") + valid.substr(4));
    expectRefused(withSize(valid.size() + 1));
    // The smallest message is 18 bytes, so 17 leaves no room for the terminator. The size after
    // this one would be -1 if taken as a signed 32-bit number.
    expectRefused(withSize(17));
    expectRefused(withSize(0xffffffffu));
    expectRefused(withSize(uint32(BMessage::kMaxFlattenedSize) + 1));
    // A size that stops before the terminator.
    expectRefused(withSize(valid.size() - 1));

    BMessage message;
    EXPECT_EQ(message.Unflatten(nullptr, 10), B_BAD_VALUE);
    EXPECT_EQ(message.Unflatten(valid.data(), -1), B_BAD_VALUE);
}

// Bytes of another kind are told from a message cut short, in both forms.
TEST(MessageFlatten, BytesWithoutTheMagic_NotAMessage_CutShortOnesDamaged)
{
    std::string valid = flatten(gameObjectArchive());
    struct Case
    {
        const char* what;
        std::string bytes;
        status_t expected;
    };
    const Case cases[] = {
        {"another magic", std::string("FOB2") + valid.substr(4), B_NOT_A_MESSAGE},
        {"text", "Up=W\nFire=Down\n", B_NOT_A_MESSAGE},
        {"four bytes of text", "Up=W", B_NOT_A_MESSAGE},
        {"the magic alone", valid.substr(0, 4), B_BAD_DATA},
        {"three bytes", valid.substr(0, 3), B_BAD_DATA},
        {"nothing", "", B_BAD_DATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BMessage fromBuffer;
        EXPECT_EQ(fromBuffer.Unflatten(c.bytes.data(), static_cast<ssize_t>(c.bytes.size())),
                  c.expected);
        BMemoryIO io(static_cast<const void*>(c.bytes.data()), c.bytes.size());
        BMessage fromStream;
        EXPECT_EQ(fromStream.Unflatten(&io), c.expected);
        EXPECT_TRUE(fromStream.IsEmpty());
    }
}

TEST(MessageFlatten, EveryPrefixOfAValidMessage_Refused)
{
    std::string valid = flatten(gameObjectArchive());
    for (size_t length = 0; length < valid.size(); length++) {
        SCOPED_TRACE(length);
        expectRefused(valid.substr(0, length));
        // The same prefix with its size field saying it is whole.
        std::string cut = valid.substr(0, length);
        // From 12 bytes on the size word is whole and can be made to match the cut. The size then
        // agrees with the bytes given, and the field reader itself must notice what is missing,
        // even if it is just the terminator.
        if (length >= 12) {
            uint32 size = static_cast<uint32>(length);
            std::memcpy(&cut[8], &size, 4);
            expectRefused(cut);
        }
    }
    BMessage message;
    EXPECT_EQ(message.Unflatten(valid.data(), valid.size()), B_OK);
}

TEST(MessageFlatten, NestingBeyondTheLimit_Refused)
{
    auto nestedTo = [](int depth) {
        BMessage message('deep');
        // Each round wraps the message once more, so depth 2 gives a message in a message in a
        // message. The limit binds the reader, not the writer: flatten() expects B_OK even for the
        // message one level too deep.
        for (int i = 0; i < depth; i++) {
            BMessage outer('deep');
            outer.AddMessage("inner", &message);
            message = outer;
        }
        return flatten(message);
    };
    BMessage message;
    std::string atLimit = nestedTo(BMessage::kMaxNestingDepth);
    EXPECT_EQ(message.Unflatten(atLimit.data(), atLimit.size()), B_OK);
    expectRefused(nestedTo(BMessage::kMaxNestingDepth + 1));
}

TEST(MessageFlatten, RandomAndMutatedInput_RefusedOrReadConsistently)
{
    // A fixed seed makes each run draw the same numbers, so a failing case can be reached again.
    // Adding or removing a draw changes the cases after it.
    std::mt19937 random(20261222);
    std::vector<std::string> seeds = {flatten(gameObjectArchive()), fromHex(kColorPicker)};
    for (const FieldCase& c : fieldCases()) {
        BMessage message('seed');
        c.add(message, "field", 1);
        c.add(message, "field", 2);
        seeds.push_back(flatten(message));
    }
    int read = 0;
    for (int i = 0; i < 20000; i++) {
        std::string bytes;
        // One case in ten is pure noise. Half of those get the real marker if they have at least 4
        // bytes, because noise alone would hardly ever get past the marker check.
        if (i % 10 == 0) {
            bytes.resize(random() % 64);
            for (char& b : bytes)
                b = static_cast<char>(random());
            if (bytes.size() >= 4 && i % 20 == 0)
                bytes.replace(0, 4, "1BOF");
        } else {
            bytes = seeds[random() % seeds.size()];
            int mutations = 1 + random() % 4;
            for (int m = 0; m < mutations; m++) {
                size_t at = random() % bytes.size();
                switch (random() % 4) {
                case 0:
                    bytes[at] = static_cast<char>(random());
                    break;
                case 1:
                    bytes[at] ^= static_cast<char>(1 << (random() % 8));
                    break;
                case 2:
                    bytes.erase(at, 1 + random() % 8);
                    break;
                default:
                    bytes.insert(at, std::string(1 + random() % 8, static_cast<char>(random())));
                }
                // A cut can remove everything, and the next round would then take a remainder by
                // zero.
                if (bytes.empty())
                    bytes = "1";
            }
        }
        BMessage message('prev');
        message.AddInt32("left over", 1);
        if (message.Unflatten(bytes.data(), bytes.size()) != B_OK) {
            ASSERT_TRUE(message.IsEmpty()) << "case " << i;
            continue;
        }
        // What was read flattens and reads back the same.
        read++;
        // The comparison starts from the rewritten bytes and not from the input, because an
        // accepted input may have a form the writer does not choose, such as a wrong checksum or
        // garbage in its padding.
        std::string again = flatten(message);
        BMessage second;
        ASSERT_EQ(second.Unflatten(again.data(), again.size()), B_OK) << "case " << i;
        ASSERT_EQ(flatten(second), again) << "case " << i;
    }
    // Were every case refused, the rereading above would never have run.
    EXPECT_GT(read, 0);
}

TEST(MessageFlatten, Streams_CarryOneMessageAfterAnother)
{
    BMallocIO io;
    BMessage first = gameObjectArchive();
    BMessage second('prfs');
    second.AddString("KeyConfig", "mine");
    ssize_t written = 0;
    ASSERT_EQ(first.Flatten(&io, &written), B_OK);
    EXPECT_EQ(written, first.FlattenedSize());
    ASSERT_EQ(second.Flatten(&io), B_OK);

    io.Seek(0, SEEK_SET);
    BMessage readFirst;
    BMessage readSecond;
    // The first read has to stop right after its own message, or the second would begin in the
    // wrong place.
    ASSERT_EQ(readFirst.Unflatten(&io), B_OK);
    ASSERT_EQ(readSecond.Unflatten(&io), B_OK);
    EXPECT_EQ(flatten(readFirst), flatten(first));
    EXPECT_EQ(readSecond.what, uint32('prfs'));
    BMessage none;
    EXPECT_NE(none.Unflatten(&io), B_OK);
    EXPECT_TRUE(none.IsEmpty());

    char small[10];
    BMemoryIO full(static_cast<void*>(small), sizeof(small));
    EXPECT_NE(second.Flatten(&full), B_OK);
    char buffer[8];
    EXPECT_EQ(second.Flatten(buffer, sizeof(buffer)), B_BAD_VALUE);
}

TEST(MessageFlatten, StreamClaimingAHugeSize_RefusedWhenTheBytesRunOut)
{
    std::string bytes = flatten(BMessage('huge'));
    // The largest size allowed is within the limit, so the refusal has to come from the bytes
    // running out. One stream ends inside the size word at 10 bytes, the other after the 18 bytes
    // that are really there.
    uint32 claimed = uint32(BMessage::kMaxFlattenedSize);
    std::memcpy(&bytes[8], &claimed, 4);
    for (size_t length : {size_t(10), bytes.size()}) {
        BMemoryIO io(static_cast<const void*>(bytes.data()), length);
        BMessage message;
        message.AddInt32("left over", 1);
        EXPECT_EQ(message.Unflatten(&io), B_BAD_DATA);
        EXPECT_TRUE(message.IsEmpty());
    }
}

namespace {

// A stream that hands out its bytes one at a time and answers B_IO_ERROR once failAt bytes
// have gone.
class TrickleIO : public BDataIO
{
public:
    TrickleIO(std::string bytes, size_t failAt) : mBytes(std::move(bytes)), mFailAt(failAt) {}
    ssize_t Read(void* buffer, size_t size) override
    {
        // The failure is checked before the end, so a failAt equal to the length gives an error
        // where the data would end. npos is never reached, as mDone stops at the length.
        if (mDone == mFailAt)
            return B_IO_ERROR;
        if (mDone == mBytes.size() || size == 0)
            return 0;
        *static_cast<char*>(buffer) = mBytes[mDone++];
        return 1;
    }
    ssize_t Write(const void*, size_t) override { return B_NOT_ALLOWED; }

private:
    std::string mBytes;
    size_t mFailAt;
    size_t mDone = 0;
};

} // namespace

TEST(MessageFlatten, StreamGivingABytePerRead_ReadWholeOrItsErrorPassedOn)
{
    BMessage archive = gameObjectArchive();
    std::string bytes = flatten(archive);
    struct Row
    {
        size_t failAt;
        status_t expected;
    };
    // The failures fall before the first byte, inside the header and just before the terminator,
    // when all the fields have already arrived.
    const Row rows[] = {{std::string::npos, B_OK},
                        {0, B_IO_ERROR},
                        {5, B_IO_ERROR},
                        {bytes.size() - 1, B_IO_ERROR}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failAt);
        TrickleIO io(bytes, row.failAt);
        BMessage message;
        ASSERT_EQ(message.Unflatten(&io), row.expected);
        // Comparing bytes also catches a what left over from a message read halfway.
        EXPECT_EQ(flatten(message), row.expected == B_OK ? bytes : flatten(BMessage()));
    }
}

TEST(MessageFlatten, RawDataAddedAsMessageBytes_ReadAsANestedMessage)
{
    BMessage inner = gameObjectArchive();
    std::string bytes = flatten(inner);
    BMessage outer;
    ASSERT_EQ(outer.AddData("m", B_MESSAGE_TYPE, bytes.data(), bytes.size()), B_OK);
    BMessage found;
    ASSERT_EQ(outer.FindMessage("m", &found), B_OK);
    EXPECT_EQ(flatten(found), bytes);
    // Ten bytes end inside the header, and the error comes on adding them, not later on finding
    // the message.
    EXPECT_NE(outer.AddData("m", B_MESSAGE_TYPE, bytes.data(), 10), B_OK);
}

namespace {

// A message of count one-byte fields, each with a name of its own, in the smallest form the
// format has.
std::string tinyFields(int count)
{
    Builder b(false);
    for (int i = 0; i < count; i++) {
        // The names must differ, because values under one name would gather in a single field.
        std::string name = "f" + std::to_string(i);
        b.byte(0x0f); // valid, mini, fixed size, single item
        b.word(B_INT8_TYPE);
        // With the mini bit the data size takes one byte, and with the single bit there is no
        // count. A field named f4999 comes to 1 + 4 + 1 + 1 + 5 + 1 = 13 bytes, a single one of
        // them data.
        b.byte(1);
        b.byte(static_cast<uint8>(name.size()));
        b.raw(name);
        b.byte(static_cast<uint8>(i));
    }
    return b.finish();
}

} // namespace

TEST(MessageFlatten, ManyTinyFields_ReadUpToAMemoryBoundThenRefused)
{
    std::string some = tinyFields(5000);
    BMessage message;
    ASSERT_EQ(message.Unflatten(some.data(), some.size()), B_OK);
    int8 last = 0;
    EXPECT_EQ(message.FindInt8("f4999", &last), B_OK);
    // The value is the index cut to 8 bits: 4999 & 0xff is 135, which is -121 as an int8.
    EXPECT_EQ(last, int8(4999 & 0xff));
    EXPECT_TRUE(flatten(message).substr(8) == some.substr(8)); // all but the checksum

    // Each such field takes far more memory than its few bytes: a message made of nothing
    // else is refused before its memory outgrows a small multiple of its size.
    std::string many = tinyFields(150000);
    // message also still holds the 5000 fields read above, so the refusal has to clear those as
    // well.
    message.AddInt32("left over", 1);
    EXPECT_EQ(message.Unflatten(many.data(), many.size()), B_NO_MEMORY);
    EXPECT_TRUE(message.IsEmpty());
}

TEST(MessageFlatten, MessageLargerThanReadersAccept_NotWritten)
{
    // Each half stays below the limit, but two of them with the header and names go over it.
    // Adding them succeeds; the limit applies when the message is flattened.
    std::string half(BMessage::kMaxFlattenedSize / 2, 'x');
    BMessage message;
    ASSERT_EQ(message.AddData("first", B_RAW_TYPE, half.data(), half.size()), B_OK);
    ASSERT_EQ(message.AddData("second", B_RAW_TYPE, half.data(), half.size()), B_OK);
    // The buffer has the full size, so the refusal is not for lack of room.
    std::vector<char> buffer(message.FlattenedSize());
    EXPECT_EQ(message.Flatten(buffer.data(), buffer.size()), B_BAD_VALUE);
    BMallocIO io;
    EXPECT_EQ(message.Flatten(&io), B_BAD_VALUE);
    // The refusal comes before the first byte goes out, so the stream is not left with part of a
    // message.
    EXPECT_EQ(io.BufferLength(), 0u);
}
