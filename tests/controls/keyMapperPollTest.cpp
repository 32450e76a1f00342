/*
 * Checks how a keyMapper turns held keys into command bytes. The polling tests set the simulated
 * keyboard with hold or set_key_held, poll into a commandRecorder and compare the whole string
 * received, so a missing, doubled or misplaced command fails alike. Commands come in the order of
 * the mapper's key list, and the tests that edit the map check where entries land in that list.
 * The keyboard state is shared by all mappers in a test, while each mapper has a list of its own.
 */
#include "keyMapperTestSupport.h"

#include "controls/commandTable.h"

namespace {

// setDefaults maps in this order, so all twenty held keys report in it.
const std::string kAllDefaultCommands = "465879 ~SWADFUIOJKLR";

} // namespace

// Adds to what is already held: nothing is released first, so keys pressed earlier in the test
// stay down.
void keyMapperTest::holdAllDefaults()
{
    for (const commandEntry& entry : kCommandTable)
        set_key_held(entry.defaultKey, true);
}

TEST_F(keyMapperTest, Defaults_EachDefaultKeyHeld_SendsItsCommand)
{
    keyMapper mapper;
    mapper.setDefaults();
    for (const commandEntry& entry : kCommandTable) {
        // hold only presses, so without this the second pass would find two keys down and poll two
        // commands.
        release_all_keys();
        hold({entry.defaultKey});
        EXPECT_EQ(pollOnce(mapper), std::string(1, entry.command)) << entry.name;
        EXPECT_EQ(static_cast<uint8>(mapper.commandKey(entry.command)), entry.defaultKey)
            << entry.name;
        EXPECT_EQ(mapper.keyCommand(entry.defaultKey), entry.command) << entry.name;
    }
}

TEST_F(keyMapperTest, Defaults_KeypadFourAndSpaceHeld_SendInListOrderNotPressOrder)
{
    keyMapper mapper;
    mapper.setDefaults();
    // Space (0x5e) goes down first, yet keypad 4 (0x48) sends first: '4' opens the default list
    // and the space comes seventh.
    hold({0x5e, 0x48});
    EXPECT_EQ(pollOnce(mapper), "4 ");
    // No edge detection: a held key sends again on every poll.
    EXPECT_EQ(pollOnce(mapper), "4 ");
}

TEST_F(keyMapperTest, Defaults_AllHeld_SendEveryCommandOnceInMappingOrder)
{
    keyMapper mapper;
    mapper.setDefaults();
    holdAllDefaults();
    EXPECT_EQ(pollOnce(mapper), kAllDefaultCommands);
}

TEST_F(keyMapperTest, Poll_NothingOrOnlyUnmappedKeysHeld_SendsNothing)
{
    keyMapper mapper;
    mapper.setDefaults();
    EXPECT_EQ(pollOnce(mapper), "");
    hold({0x3f, 0x22, 0x01});
    EXPECT_EQ(pollOnce(mapper), "");
    // A mapper without setDefaults has an empty list, so even all twenty default keys give
    // nothing.
    keyMapper empty;
    holdAllDefaults();
    EXPECT_EQ(pollOnce(empty), "");
}

TEST_F(keyMapperTest, MapKey_CommandHeldByAnotherKey_MovesCommandAndKeepsKeyPlace)
{
    keyMapper mapper;
    mapper.setDefaults();
    // 0x2a is R's default key and 0x28 is W's. The new command overwrites R in the last place and
    // the old W entry goes, so W moves from behind S to the end, R has no key and 0x28 has no
    // command.
    mapper.mapKey(0x2a, 'W');
    EXPECT_EQ(mapper.keyCommand(0x28), 0);
    EXPECT_EQ(mapper.commandKey('R'), 0);
    EXPECT_EQ(mapper.commandKey('W'), 0x2a);
    holdAllDefaults();
    EXPECT_EQ(pollOnce(mapper), "465879 ~SADFUIOJKLW");
}

TEST_F(keyMapperTest, MapKey_NewKeyWithNewCommand_IsAppendedAtTheEnd)
{
    keyMapper mapper;
    mapper.setDefaults();
    mapper.mapKey(0x3f, 'X');
    // Held in the opposite order, to show that the appended entry still sends last.
    hold({0x3f, 0x2a});
    EXPECT_EQ(pollOnce(mapper), "RX");
}

TEST_F(keyMapperTest, RemoveKey_NotInList_ChangesNothing)
{
    keyMapper mapper;
    mapper.setDefaults();
    // The raw bytes of both tables are compared, which catches changes that a poll would not show.
    std::string keysBefore = table(mapper, "iCKeysUsed");
    std::string commandsBefore = table(mapper, "iCCommands");
    mapper.removeKey(0x3f);
    EXPECT_EQ(table(mapper, "iCKeysUsed"), keysBefore);
    EXPECT_EQ(table(mapper, "iCCommands"), commandsBefore);
}

TEST_F(keyMapperTest, RemoveKeyAndCommand_CloseTheGapKeepingOrder)
{
    keyMapper mapper;
    mapper.setDefaults();
    mapper.removeKey(0x48);
    mapper.removeCommand('F');
    EXPECT_EQ(mapper.keyCommand(0x48), 0);
    EXPECT_EQ(mapper.commandKey('F'), 0);
    holdAllDefaults();
    EXPECT_EQ(pollOnce(mapper), "65879 ~SWADUIOJKLR");
    // The freed slots are reused at the end.
    mapper.mapKey(0x62, '4');
    // 0x62 was F's key and is still down from holdAllDefaults, so '4' sends without another press,
    // now from the end of the list.
    EXPECT_EQ(pollOnce(mapper), "65879 ~SWADUIOJKLR4");
}

TEST_F(keyMapperTest, CommandKey_FindsLowestKeyOrZero)
{
    keyMapper mapper;
    mapper.setDefaults();
    EXPECT_EQ(mapper.commandKey('4'), 0x48);
    // Zero stands for "no key", so it cannot serve as the code of a mapped key.
    EXPECT_EQ(mapper.commandKey('Q'), 0);
    mapper.reset();
    EXPECT_EQ(mapper.commandKey('4'), 0);
    EXPECT_EQ(pollOnce(mapper), "");
}

TEST_F(keyMapperTest, FullList_RemovingAKey_LeavesEveryOtherKeyOnceAndTheListEnded)
{
    keyMapper mapper;
    // 128 distinct keys with distinct commands fill every position of the list.
    for (int key = 1; key <= 128; ++key)
        mapper.mapKey(static_cast<char>(key), static_cast<char>(key));
    mapper.removeKey(0x10);
    std::string keys = table(mapper, "iCKeysUsed");
    // If no zero ended the list, find would return npos, substr would keep all 128 bytes and the
    // size check would fail.
    std::string list = keys.substr(0, keys.find('\0'));
    EXPECT_EQ(list.size(), 127u);
    EXPECT_EQ(list.find('\x10'), std::string::npos);
    // The entries behind the removed one move up by one. Were the last slot not cleared, 0x80
    // would stand there twice and the first and last finds would differ.
    EXPECT_EQ(list.find('\x80'), list.rfind('\x80'));
    hold({0x0f, 0x10, 0x11});
    EXPECT_EQ(pollOnce(mapper), "\x0f\x11");
}

struct FirstKeyCase
{
    std::initializer_list<int> held;
    int expected;
};

TEST_F(keyMapperTest, GetFirstKey_ReturnsLowestHeldKeyButNeverNumLock)
{
    const FirstKeyCase cases[] = {
        {{}, 0},
        {{0x22}, 0},
        {{0x22, 0x3c}, 0x3c},
        {{0x62, 0x3c}, 0x3c},
        {{0x7f, 0x01}, 0x01},
        {{0x7f}, 0x7f},
    };
    keyMapper mapper;
    for (const FirstKeyCase& c : cases) {
        release_all_keys();
        hold(c.held);
        // Going through unsigned char keeps the code within 0 to 255 before it is compared as an
        // int.
        EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(mapper.getFirstKey())), c.expected);
    }
}

TEST_F(keyMapperTest, IsKeyOn_ReadsTheBitmapMostSignificantBitFirst)
{
    keyMapper mapper;
    key_info state = {};
    // 0x3c is 60: byte 60 / 8 = 7, bit 7 - 60 % 8 = 3, so the mask is 0x08.
    state.key_states[0x3c / 8] = 1u << (7 - 0x3c % 8);
    EXPECT_TRUE(mapper.isKeyOn(0x3c, state));
    EXPECT_FALSE(mapper.isKeyOn(0x3d, state));
    EXPECT_FALSE(mapper.isKeyOn(0x3b, state));
    // 0xbc has the same low seven bits as 0x3c, so a lookup that dropped the top bit would report
    // it held.
    EXPECT_FALSE(mapper.isKeyOn(static_cast<char>(0xbc), state));
}

TEST_F(keyMapperTest, UseCount_CountsUpAndNeverBelowZero)
{
    keyMapper mapper;
    EXPECT_EQ(mapper.getUseCount(), 0);
    mapper.inUse();
    mapper.inUse();
    EXPECT_EQ(mapper.getUseCount(), 2);
    keyMapper copy(mapper);
    EXPECT_EQ(copy.getUseCount(), 0);
    // One call more than the count of two. Had the count gone to -1, the inUse below would give 0
    // instead of 1.
    for (int i = 0; i < 3; ++i)
        mapper.notInUse();
    EXPECT_EQ(mapper.getUseCount(), 0);
    mapper.inUse();
    EXPECT_EQ(mapper.getUseCount(), 1);
}

TEST_F(keyMapperTest, Copy_HasSameTablesAndIsEditedSeparately)
{
    keyMapper original;
    original.setDefaults();
    keyMapper copy(original);
    EXPECT_EQ(table(copy, "iCKeysUsed"), table(original, "iCKeysUsed"));
    EXPECT_EQ(table(copy, "iCCommands"), table(original, "iCCommands"));
    EXPECT_TRUE(copy.InitCheck());
    copy.mapKey(0x3f, 'F');
    // Both F keys are down, but each mapper knows just one of them: the copy sends F for 0x3f, the
    // original for 0x62.
    hold({0x3f, 0x62});
    EXPECT_EQ(pollOnce(copy), "F");
    EXPECT_EQ(original.commandKey('F'), 0x62);
    EXPECT_EQ(pollOnce(original), "F");
}

TEST_F(keyMapperTest, PollForAReader_KeyTappedBetweenPolls_SendsItsCommandOnce)
{
    keyMapper mapper;
    mapper.setDefaults();
    // The Space bar pressed and let go between two ticks, keypad 4 held through both.
    hold({0x48});
    set_key_held(0x5e, true);
    // Space is up again before any poll, so only a remembered tap can still send it.
    set_key_held(0x5e, false);

    commandRecorder firstTick;
    mapper.poll(firstTick, KeyStateReader::Simulation);
    commandRecorder secondTick;
    mapper.poll(secondTick, KeyStateReader::Simulation);
    commandRecorder viewKeyDown;
    // The game views have their own memory of taps, which the two Simulation polls did not use up.
    mapper.poll(viewKeyDown, KeyStateReader::GameViews);

    EXPECT_EQ("4 ", firstTick.received);
    EXPECT_EQ("4", secondTick.received);
    EXPECT_EQ("4 ", viewKeyDown.received);
    // A poll without a reader reports just the keys down at that moment.
    EXPECT_EQ("4", pollOnce(mapper));
}
