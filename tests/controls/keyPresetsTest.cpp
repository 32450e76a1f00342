// The key maps shipped as documents: the laptop keys, command by command, and the documents
// the build writes, which must give back the maps they were made from.
#include "KeyMapTables.h"

#include "controls/keyMapper.h"
#include "controls/keyPresets.h"
#include "platform/app/Message.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

// Key code -> command, for every mapped key.
std::map<int, char> commandsOf(keyMapper& map)
{
    std::map<int, char> commands;
    // Going key by key, not command by command, keeps a command that sits on two keys visible as
    // two entries. Codes from 128 up are not looked at.
    for (int key = 0; key < 128; key++)
        if (map.keyCommand(static_cast<unsigned char>(key)) != 0)
            commands[key] = map.keyCommand(static_cast<unsigned char>(key));
    return commands;
}

TEST(LaptopKeys, EveryCommand_HasItsOneKeyAndNoKeypadOrFixedKeyIsUsed)
{
    struct CommandKey
    {
        char command;
        int key;
        const char* name;
    };
    // The movement commands leave the keypad: '4', for example, is on 0x48 in the default map and
    // on cursor Left, 0x61, here.
    const CommandKey expected[] = {
        {'W', 0x28, "W"},           {' ', 0x5e, "Space"},
        {'A', 0x3c, "A"},           {'S', 0x3d, "S"},
        {'D', 0x3e, "D"},           {'~', 0x4b, "left Shift"},
        {'4', 0x61, "cursor Left"}, {'6', 0x63, "cursor Right"},
        {'5', 0x62, "cursor Down"}, {'8', 0x57, "cursor Up"},
        {'7', 0x27, "Q"},           {'9', 0x29, "E"},
        {'F', 0x56, "right Shift"}, {'U', 0x2d, "U"},
        {'O', 0x2f, "O"},           {'K', 0x43, "K"},
        {'I', 0x2e, "I"},           {'J', 0x42, "J"},
        {'L', 0x44, "L"},           {'R', 0x2a, "R"},
    };
    keyMapper laptop;
    setLaptopKeys(laptop);
    std::map<int, char> commands = commandsOf(laptop);
    // Counted before the loop below, because commands[c.key] inserts an entry with command 0 for a
    // key that is missing, which would raise the size and hide the gap.
    EXPECT_EQ(sizeof(expected) / sizeof(expected[0]), commands.size())
        << "a key that is no command's, or a command on two keys";
    for (const CommandKey& c : expected) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.command, commands[c.key]);
        // The reverse lookup has to agree, since it is a separate search from key to command.
        EXPECT_EQ(c.key, laptop.commandKey(c.command));
    }
    // The keypad, and the keys the game keeps for itself (H, N, P, F1, F11, 0, Escape).
    const std::set<int> untouchable = {0x23, 0x24, 0x25, 0x37, 0x38, 0x39, 0x3a, 0x48,
                                       0x49, 0x4a, 0x58, 0x59, 0x5a, 0x5b, 0x64, 0x65,
                                       0x41, 0x51, 0x30, 0x02, 0x0c, 0x1b, 0x01};
    for (const auto& [key, command] : commands)
        EXPECT_EQ(0u, untouchable.count(key)) << "key " << key << " has '" << command << "'";
}

TEST(ShippedKeyDocuments, BuiltIntoThePresetsFolder_GiveBackTheirMaps)
{
    keyMapper standard;
    standard.setDefaults();
    keyMapper laptop;
    setLaptopKeys(laptop);
    // The names are paired with pointers to maps built in code just above, so the files are
    // checked against what setDefaults and setLaptopKeys give now. A change to either map needs
    // the documents built again.
    const std::pair<const char*, const keyMapper*> documents[] = {{kDefaultKeysDocument, &standard},
                                                                  {kLaptopKeysDocument, &laptop}};
    for (const auto& [name, map] : documents) {
        SCOPED_TRACE(name);
        // Binary mode matters, as a flattened message is not text and a converted line ending
        // would corrupt it.
        std::ifstream in(std::string(QUELL_KEY_PRESETS_DIR) + "/" + name, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        BMessage document;
        // An assertion, because a document that does not unflatten leaves nothing to build a map
        // from.
        ASSERT_EQ(B_OK, document.Unflatten(bytes.data(), static_cast<ssize_t>(bytes.size())));
        EXPECT_EQ(0u, document.what);
        keyMapper opened(&document);
        EXPECT_TRUE(opened.InitCheck());
        // Compares the stored tables instead of single lookups, so one check covers the keys and
        // the commands together.
        EXPECT_EQ(archivedTables(*map), archivedTables(opened));
    }
}

} // namespace
