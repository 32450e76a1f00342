/*
 * Saves keyMappers to messages and files, rebuilds them, and checks what survives. The map travels
 * as two tables of 256 bytes: iCKeysUsed lists the key codes in use up to a zero, and iCCommands
 * holds, at the index of a key code, the character that key sends. Tests either alter the archive
 * of a working mapper or put the two tables together by hand, then look at InitCheck, the tables,
 * and what a poll sends. The held keys are state outside the mapper, so loops over several cases
 * release them first.
 */
#include "keyMapperTestSupport.h"

#include "platform/storage/File.h"
#include "platform/storage/NodeInfo.h"
#include "platform/storage/Path.h"

#include "ScratchDirectory.h"

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace {

// Gives null when Instantiate refuses the archive, since a dynamic_cast of null is null. The
// caller owns the mapper returned.
keyMapper* instantiate(BMessage* archive)
{
    return dynamic_cast<keyMapper*>(keyMapper::Instantiate(archive));
}

} // namespace

TEST_F(keyMapperTest, Archive_AddsBothTablesThenClass)
{
    keyMapper mapper;
    mapper.setDefaults();
    BMessage archive;
    EXPECT_EQ(mapper.Archive(&archive, true), B_OK);
    const char* expectedNames[] = {"iCKeysUsed", "iCCommands", "class"};
    ASSERT_EQ(archive.CountNames(B_ANY_TYPE), 3);
    for (int32 i = 0; i < 3; ++i) {
        const char* name = nullptr;
        type_code type = 0;
        int32 count = 0;
        ASSERT_EQ(archive.GetInfo(B_ANY_TYPE, i, &name, &type, &count), B_OK);
        EXPECT_STREQ(name, expectedNames[i]);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(type, i < 2 ? B_RAW_TYPE : B_STRING_TYPE);
    }
    const char* className = nullptr;
    archive.FindString("class", &className);
    EXPECT_STREQ(className, "keyMapper");
    // The whole table is saved, not just the part of the list in use.
    EXPECT_EQ(table(mapper, "iCKeysUsed").size(), 256u);
}

TEST_F(keyMapperTest, Archive_ReinstantiatedMapper_HasSameTablesByteForByte)
{
    keyMapper mapper;
    mapper.setDefaults();
    mapper.mapKey(0x2a, 'W');
    mapper.mapKey(0x3f, 'F');
    mapper.removeKey(0x48);
    BMessage archive;
    mapper.Archive(&archive, true);
    std::unique_ptr<keyMapper> copy(instantiate(&archive));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->InitCheck());
    EXPECT_EQ(table(*copy, "iCKeysUsed"), table(mapper, "iCKeysUsed"));
    EXPECT_EQ(table(*copy, "iCCommands"), table(mapper, "iCCommands"));
    // Here the class is found through the name stored under "class" in the archive, not by calling
    // keyMapper directly.
    std::unique_ptr<BArchivable> byName(instantiate_object(&archive));
    EXPECT_NE(dynamic_cast<keyMapper*>(byName.get()), nullptr);
}

TEST_F(keyMapperTest, Archive_OfNewMappers_HoldsNothingButTheMap)
{
    // Made over memory that is not zero, as the heap may hand it out: the bytes after the
    // key list's end are saved too, and must not carry what the memory held before.
    struct Case
    {
        const char* what;
        void (*edit)(keyMapper&);
        // How many bytes of the list are in use. The defaults fill 20, so the other 236 must be
        // zero.
        size_t listLength;
    };
    const Case cases[] = {
        {"empty", [](keyMapper&) {}, 0},
        {"defaults", [](keyMapper& keys) { keys.setDefaults(); }, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mapper is built in a buffer filled with 0xa5, so a byte the constructor leaves unset
        // shows up in the saved list. Placement new has no matching delete, hence the explicit
        // destructor call, made after the list has been copied out.
        alignas(keyMapper) unsigned char storage[sizeof(keyMapper)];
        std::memset(storage, 0xa5, sizeof(storage));
        keyMapper* keys = new (storage) keyMapper();
        c.edit(*keys);
        std::string list = table(*keys, "iCKeysUsed");
        keys->~keyMapper();
        // Fatal, because substr below throws when its start lies beyond the end of the string.
        ASSERT_EQ(list.size(), 256u);
        EXPECT_EQ(list.substr(c.listLength), std::string(256 - c.listLength, '\0'));
    }
}

TEST_F(keyMapperTest, Instantiate_ArchiveOfAnotherClass_GivesNull)
{
    BMessage archive;
    keyMapper().Archive(&archive, true);
    archive.ReplaceString("class", "zuffWindow");
    EXPECT_EQ(keyMapper::Instantiate(&archive), nullptr);
}

// A missing table makes the mapper invalid, but the table that is there is still loaded. Both held
// keys are in the default list and each sends its empty entry, so the poll yields two zero
// characters.
TEST_F(keyMapperTest, ArchiveWithoutCommands_IsInvalidAndSendsZeroForHeldListedKeys)
{
    keyMapper defaults;
    defaults.setDefaults();
    BMessage archive;
    defaults.Archive(&archive, true);
    archive.RemoveName("iCCommands");
    keyMapper mapper(&archive);
    EXPECT_FALSE(mapper.InitCheck());
    EXPECT_EQ(table(mapper, "iCKeysUsed"), table(defaults, "iCKeysUsed"));
    EXPECT_EQ(mapper.commandKey('F'), 0);
    hold({0x48, 0x5e});
    // The length is given because a string made from the literal alone would end at the first zero
    // and be empty.
    EXPECT_EQ(pollOnce(mapper), std::string("\0\0", 2));
}

// The reverse case: commandKey still finds F on key 0x62 from the commands, but a poll goes by the
// key list, which is empty.
TEST_F(keyMapperTest, ArchiveWithoutKeyList_IsInvalidLoadsCommandsAndSendsNothing)
{
    keyMapper defaults;
    defaults.setDefaults();
    BMessage archive;
    defaults.Archive(&archive, true);
    archive.RemoveName("iCKeysUsed");
    keyMapper mapper(&archive);
    EXPECT_FALSE(mapper.InitCheck());
    EXPECT_EQ(mapper.commandKey('F'), 0x62);
    hold({0x62});
    EXPECT_EQ(pollOnce(mapper), "");
}

TEST_F(keyMapperTest, ArchiveWithOddTables_LoadsWhatFitsWithoutReadingPastThem)
{
    struct OddCase
    {
        const char* what;
        std::string keys;
        type_code type;
        bool valid;
    };
    // The first list has 300 bytes, of which the first 256 fit; the second has 2, a key and the
    // zero that ends the list. Both amount to a list of key 0x48 alone. The third has the right
    // length but the wrong type, and is not loaded.
    const OddCase cases[] = {
        {"longer than a table", std::string("\x48", 1) + std::string(299, '\0'), B_RAW_TYPE, true},
        {"shorter than a table", std::string("\x48\0", 2), B_RAW_TYPE, true},
        {"wrong type", std::string(256, '\x48'), B_STRING_TYPE, false},
    };
    std::string commands(256, '\0');
    commands[0x48] = '4';
    for (const OddCase& c : cases) {
        BMessage archive;
        archive.AddData("iCKeysUsed", c.type, c.keys.data(), c.keys.size(), true, 1);
        archive.AddData("iCCommands", B_RAW_TYPE, commands.data(), 256, true, 1);
        keyMapper mapper(&archive);
        EXPECT_EQ(mapper.InitCheck(), c.valid) << c.what;
        release_all_keys();
        // Each call adds to the keys already held, so after the loop all codes from 1 to 127 are
        // down and any key listed by mistake would send something in the poll.
        for (int key = 1; key < 128; ++key)
            hold({key});
        EXPECT_EQ(pollOnce(mapper), c.valid ? "4" : "") << c.what;
    }
}

// Archives with both tables present but at odds with the rules of a map. Unlike a missing table,
// this empties the mapper altogether: nothing is kept, not even the good entry for key 0x48.
TEST_F(keyMapperTest, ArchiveNotWhole_IsRefusedEmptyAndStaysEditable)
{
    struct HostileCase
    {
        const char* what;
        std::string keys;
        std::string commands;
    };
    // Puts the codes at the front and leaves the rest zero, so the list ends after the last code
    // given.
    auto keys = [](std::initializer_list<int> codes) {
        std::string list(256, '\0');
        size_t p = 0;
        for (int code : codes)
            list[p++] = static_cast<char>(code);
        return list;
    };
    // The first of each pair is the key code, used as the index, and the second the command stored
    // there.
    auto commands = [](std::initializer_list<std::pair<int, char>> entries) {
        std::string table(256, '\0');
        for (const auto& entry : entries)
            table[static_cast<size_t>(entry.first)] = entry.second;
        return table;
    };
    std::string listWithoutEnd(256, '\x48');
    std::string sameKeyToTheEnd = std::string(128, '\x48') + std::string(128, '\0');
    std::string distinctWithoutEnd(256, '\0');
    // Gives codes 1 to 127 and then starts again: p = 126 gives 127, p = 127 gives 1. No entry is
    // zero, so the list has no end although its first 127 codes are all different.
    for (int p = 0; p < 256; ++p)
        distinctWithoutEnd[static_cast<size_t>(p)] = static_cast<char>(1 + p % 127);
    // Together the cases spell out what a whole map is: a zero-ended list of different codes below
    // 0x80, each with a known command that no other key has, and no command at code 0 or at a key
    // outside the list.
    const HostileCase cases[] = {
        {"a list with no end", listWithoutEnd, commands({{0x48, '4'}})},
        {"one key filling the list", sameKeyToTheEnd, commands({{0x48, '4'}})},
        {"every key, and the list going on", distinctWithoutEnd, commands({{0x48, '4'}})},
        {"a key listed twice", keys({0x48, 0x3c, 0x48}), commands({{0x48, '4'}, {0x3c, 'A'}})},
        {"codes beyond the key chart", keys({0x80, 0xbc, 0xff, 0x48}),
         commands({{0x48, '4'}, {0xbc, 'F'}})},
        {"a command that is none", keys({0x48, 0x3c}), commands({{0x48, '4'}, {0x3c, 'Z'}})},
        {"a command of code 0", keys({0x48}), commands({{0x48, '4'}, {0, 'F'}})},
        {"a command above the keys", keys({0x48}), commands({{0x48, '4'}, {0xc8, 'F'}})},
        {"one command on two keys", keys({0x48, 0x3c}), commands({{0x48, '4'}, {0x3c, '4'}})},
        {"a listed key without a command", keys({0x48, 0x3c}), commands({{0x48, '4'}})},
        {"a command of an unlisted key", keys({0x48}), commands({{0x48, '4'}, {0x3c, 'A'}})},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        BMessage archive;
        archive.AddData("iCKeysUsed", B_RAW_TYPE, c.keys.data(), c.keys.size(), true, 1);
        archive.AddData("iCCommands", B_RAW_TYPE, c.commands.data(), c.commands.size(), true, 1);
        keyMapper mapper(&archive);
        EXPECT_FALSE(mapper.InitCheck());
        release_all_keys();
        for (int key = 1; key < 128; ++key)
            hold({key});
        EXPECT_EQ(pollOnce(mapper), "");
        EXPECT_EQ(mapper.commandKey('4'), 0);

        // The editing operations the key configuration window uses end, and work.
        mapper.mapKey(0x48, '4');
        mapper.mapKey(0x3c, 'A');
        mapper.removeKey(0x48);
        mapper.removeCommand('F');
        // All keys are still held from the loop above. Key 0x48 was mapped and removed again, and
        // F was on no key, so the A of key 0x3c is what remains.
        EXPECT_EQ(pollOnce(mapper), "A");
    }
}

TEST_F(keyMapperTest, ToFile_WritesArchiveThatUnflattensWithDocumentType)
{
    ScratchDirectory scratch;
    std::string path = scratch.file("My Keys");
    // An older, longer document at the same place is replaced as a whole.
    std::ofstream(path) << std::string(10000, 'x');
    keyMapper mapper;
    mapper.setDefaults();
    mapper.mapKey(0x3f, 'F');
    BPath target(path.c_str());
    ASSERT_TRUE(mapper.toFile(&target));

    BFile file(path.c_str(), B_READ_ONLY);
    ASSERT_EQ(file.InitCheck(), B_OK);
    BMessage document;
    ASSERT_EQ(document.Unflatten(&file), B_OK);
    EXPECT_EQ(document.what, static_cast<uint32>('arch'));
    off_t size = 0;
    file.GetSize(&size);
    // Unflatten stops at the end of the message, so it is the size that shows none of the 10000
    // old characters were left behind it.
    EXPECT_EQ(size, document.FlattenedSize());

    std::unique_ptr<keyMapper> loaded(instantiate(&document));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->InitCheck());
    EXPECT_EQ(table(*loaded, "iCKeysUsed"), table(mapper, "iCKeysUsed"));
    EXPECT_EQ(table(*loaded, "iCCommands"), table(mapper, "iCCommands"));

    char type[B_MIME_TYPE_LENGTH];
    // The document type is kept with the file's node information, apart from the flattened
    // message, so it needs a check of its own.
    ASSERT_EQ(BNodeInfo(&file).GetType(type), B_OK);
    EXPECT_STREQ(type, "message/x-ZuffControls");
}

TEST_F(keyMapperTest, ToFile_UnwritablePath_AnswersFalseAndWritesNothing)
{
    ScratchDirectory scratch;
    std::ofstream(scratch.file("plain")) << "keep";
    keyMapper mapper;
    mapper.setDefaults();
    // A missing folder, a plain file used as a folder, and a path that is itself a folder.
    const std::string unwritable[] = {
        scratch.file("no such folder/keys"),
        scratch.file("plain/keys"),
        scratch.path(),
    };
    for (const std::string& path : unwritable) {
        BPath target(path.c_str());
        EXPECT_FALSE(mapper.toFile(&target)) << path;
    }
    // A path never set and a null pointer must also answer false, without a crash.
    BPath unset;
    EXPECT_FALSE(mapper.toFile(&unset));
    EXPECT_FALSE(mapper.toFile(nullptr));
    // The file stood in the way of one of the paths above, so its content must be as it was.
    std::ifstream in(scratch.file("plain"));
    std::string content;
    in >> content;
    EXPECT_EQ(content, "keep");
}
