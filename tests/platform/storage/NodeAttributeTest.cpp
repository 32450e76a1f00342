/*
 * Pins down how BNode lays out attributes in Linux extended attributes and how BNodeInfo keeps a
 * file's MIME type there. The tests write through these classes and look at the raw bytes, or
 * plant raw bytes and read them through the classes, so the stored format is checked from both
 * sides. Ordinary attributes carry a four-byte type code before their data, whereas the MIME type
 * is bare text. The fixture's scratch directory must be on a file system with user extended
 * attributes; the last test uses procfs for the opposite case.
 */
#include "platform/storage/File.h"
#include "platform/storage/Node.h"
#include "platform/storage/NodeInfo.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <sys/xattr.h>

namespace {

std::string rawAttribute(const std::string& path, const char* name)
{
    char value[512];
    ssize_t length = getxattr(path.c_str(), name, value, sizeof(value));
    return length < 0 ? std::string("<none>") : std::string(value, length);
}

class NodeAttributeTest : public ::testing::Test
{
protected:
    void SetUp() override { std::ofstream(mPath) << "document"; }

    ScratchDirectory mScratch;
    // Has to stay below mScratch: members are initialised in the order they are declared, and this
    // one calls it.
    std::string mPath = mScratch.file("doc");
};

TEST_F(NodeAttributeTest, WriteAttr_StoresTypeCodeThenDataUnderUserName)
{
    BNode node(mPath.c_str());
    ASSERT_EQ(node.InitCheck(), B_OK);
    // Four different bytes, so that a shifted or swapped copy can't pass.
    int32 value = 0x01020304;
    // The result counts only the caller's 4 bytes, though 8 are stored with the type code.
    EXPECT_EQ(node.WriteAttr("score", B_INT32_TYPE, 0, &value, sizeof(value)), 4);

    std::string raw = rawAttribute(mPath, "user.score");
    ASSERT_EQ(raw.size(), 8u);
    type_code storedType;
    // Copied out because the string's bytes needn't be aligned for a type_code.
    std::memcpy(&storedType, raw.data(), 4);
    EXPECT_EQ(storedType, B_INT32_TYPE);
    EXPECT_EQ(std::memcmp(raw.data() + 4, &value, 4), 0);

    int32 back = 0;
    EXPECT_EQ(node.ReadAttr("score", B_INT32_TYPE, 0, &back, sizeof(back)), 4);
    EXPECT_EQ(back, value);
    attr_info info;
    ASSERT_EQ(node.GetAttrInfo("score", &info), B_OK);
    EXPECT_EQ(info.type, B_INT32_TYPE);
    EXPECT_EQ(info.size, 4);
}

TEST_F(NodeAttributeTest, ReadAttr_WrongTypeOrMissing_IsRefusedAndBufferUntouched)
{
    BNode node(mPath.c_str());
    // The length of 4 includes the terminating null, so the buffer can be compared as a string
    // after the read.
    node.WriteAttr("player", B_STRING_TYPE, 0, "Ann", 4);
    // Filler that would show a write by either of the refused reads.
    char buffer[8] = "zzzzzzz";
    EXPECT_EQ(node.ReadAttr("player", B_INT32_TYPE, 0, buffer, sizeof(buffer)), B_BAD_TYPE);
    EXPECT_EQ(node.ReadAttr("nobody", B_STRING_TYPE, 0, buffer, sizeof(buffer)), B_ENTRY_NOT_FOUND);
    EXPECT_STREQ(buffer, "zzzzzzz");
    // B_ANY_TYPE accepts whatever type was stored.
    EXPECT_EQ(node.ReadAttr("player", B_ANY_TYPE, 0, buffer, sizeof(buffer)), 4);
    EXPECT_STREQ(buffer, "Ann");
    attr_info info;
    EXPECT_EQ(node.GetAttrInfo("nobody", &info), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(node.ReadAttr(nullptr, B_ANY_TYPE, 0, buffer, 1), B_BAD_VALUE);
    EXPECT_EQ(node.ReadAttr("", B_ANY_TYPE, 0, buffer, 1), B_BAD_VALUE);
}

TEST_F(NodeAttributeTest, Offsets_ReadAndPatchWithinTheData)
{
    BNode node(mPath.c_str());
    node.WriteAttr("text", B_RAW_TYPE, 0, "abcdef", 6);
    char buffer[8] = {};
    // Six bytes are stored, so from offset 4 only "ef" is left, however large the buffer.
    EXPECT_EQ(node.ReadAttr("text", B_RAW_TYPE, 4, buffer, sizeof(buffer)), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    // An offset exactly at the end is valid and reads nothing.
    EXPECT_EQ(node.ReadAttr("text", B_RAW_TYPE, 6, buffer, sizeof(buffer)), 0);
    // A write at a nonzero offset keeps what comes before it and may run past the old end: "abcd"
    // stays, "XYZ" follows, and 6 bytes become 7.
    EXPECT_EQ(node.WriteAttr("text", B_RAW_TYPE, 4, "XYZ", 3), 3);
    EXPECT_EQ(node.ReadAttr("text", B_RAW_TYPE, 0, buffer, sizeof(buffer)), 7);
    EXPECT_EQ(std::string(buffer, 7), "abcdXYZ");
    // Writing at offset 0 replaces the whole value.
    node.WriteAttr("text", B_RAW_TYPE, 0, "q", 1);
    attr_info info;
    node.GetAttrInfo("text", &info);
    EXPECT_EQ(info.size, 1);
}

TEST_F(NodeAttributeTest, ForeignValueTooShortForTypeCode_IsBadData)
{
    // Two bytes can't hold the four-byte type code, so there is neither a type nor data to hand
    // back.
    ASSERT_EQ(setxattr(mPath.c_str(), "user.odd", "ab", 2, 0), 0);
    BNode node(mPath.c_str());
    char buffer[4];
    EXPECT_EQ(node.ReadAttr("odd", B_ANY_TYPE, 0, buffer, sizeof(buffer)), B_BAD_DATA);
    attr_info info;
    EXPECT_EQ(node.GetAttrInfo("odd", &info), B_BAD_DATA);
}

TEST_F(NodeAttributeTest, RemoveAttr_DeletesOnceThenReportsMissing)
{
    BFile file(mPath.c_str(), B_WRITE_ONLY);
    file.WriteAttr("flag", B_BOOL_TYPE, 0, "\1", 1);
    EXPECT_EQ(file.RemoveAttr("flag"), B_OK);
    EXPECT_EQ(rawAttribute(mPath, "user.flag"), "<none>");
    EXPECT_EQ(file.RemoveAttr("flag"), B_ENTRY_NOT_FOUND);
    // A node that was never set to a file has its own error, distinct from a missing attribute.
    EXPECT_EQ(BNode().RemoveAttr("flag"), B_NO_INIT);
}

TEST_F(NodeAttributeTest, SetType_WritesPlainMimeStringReadBackByGetType)
{
    BFile file(mPath.c_str(), B_WRITE_ONLY);
    BNodeInfo info(&file);
    ASSERT_EQ(info.InitCheck(), B_OK);
    EXPECT_EQ(info.SetType("message/x-ZuffControls"), B_OK);
    // The whole value is compared, so neither a type code in front nor a null at the end would
    // pass.
    EXPECT_EQ(rawAttribute(mPath, "user.mime_type"), "message/x-ZuffControls");
    char type[B_MIME_TYPE_LENGTH];
    ASSERT_EQ(info.GetType(type), B_OK);
    EXPECT_STREQ(type, "message/x-ZuffControls");
    // A null type removes the attribute, so the next read finds no entry.
    EXPECT_EQ(info.SetType(nullptr), B_OK);
    EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);
}

TEST_F(NodeAttributeTest, SetType_InvalidType_IsRefusedAndKeepsThePreviousOne)
{
    BNode node(mPath.c_str());
    BNodeInfo info(&node);
    info.SetType("text/plain");
    // Well formed apart from its length, so only the length can get it refused. It is a named
    // string because the loop keeps a pointer to its text.
    std::string tooLong = "a/" + std::string(B_MIME_TYPE_LENGTH, 'b');
    // In turn: empty, no slash, nothing before the slash, nothing after it, a second slash, a
    // space, too long.
    for (const char* bad :
         {"", "plain", "/plain", "text/", "a/b/c", "text/pl ain", tooLong.c_str()})
        EXPECT_EQ(info.SetType(bad), B_BAD_VALUE) << bad;
    char type[B_MIME_TYPE_LENGTH];
    ASSERT_EQ(info.GetType(type), B_OK);
    // None of the refused calls may have touched the stored type.
    EXPECT_STREQ(type, "text/plain");
    EXPECT_EQ(BNodeInfo(nullptr).InitCheck(), B_BAD_VALUE);
}

TEST_F(NodeAttributeTest, GetType_ForeignValues_AcceptsTerminatorRefusesGarbage)
{
    BNode node(mPath.c_str());
    BNodeInfo info(&node);
    char type[B_MIME_TYPE_LENGTH];
    // 11 bytes are the ten characters of "text/plain" and a terminating null, which a foreign
    // writer may store and SetType doesn't.
    ASSERT_EQ(setxattr(mPath.c_str(), "user.mime_type", "text/plain", 11, 0), 0);
    ASSERT_EQ(info.GetType(type), B_OK);
    EXPECT_STREQ(type, "text/plain");
    // Without a slash this is no MIME type, and it must be reported rather than cut to fit the
    // caller's array.
    std::string huge(1000, 'x');
    ASSERT_EQ(setxattr(mPath.c_str(), "user.mime_type", huge.data(), huge.size(), 0), 0);
    EXPECT_EQ(info.GetType(type), B_BAD_DATA);
}

TEST(NodeWithoutAttributesTest, FileSystemWithoutExtendedAttributes_AnswersNotSupported)
{
    // procfs keeps no extended attributes.
    BFile file("/proc/version", B_READ_ONLY);
    // The file itself opens, so the errors below come from the attribute calls.
    ASSERT_EQ(file.InitCheck(), B_OK);
    char buffer[8];
    EXPECT_EQ(file.WriteAttr("x", B_RAW_TYPE, 0, "a", 1), B_NOT_SUPPORTED);
    EXPECT_EQ(file.ReadAttr("x", B_RAW_TYPE, 0, buffer, sizeof(buffer)), B_NOT_SUPPORTED);
    attr_info attribute;
    EXPECT_EQ(file.GetAttrInfo("x", &attribute), B_NOT_SUPPORTED);
    EXPECT_EQ(file.RemoveAttr("x"), B_NOT_SUPPORTED);
    BNodeInfo info(&file);
    EXPECT_EQ(info.SetType("text/plain"), B_NOT_SUPPORTED);
    EXPECT_EQ(info.GetType(buffer), B_NOT_SUPPORTED);
}

} // namespace
