#pragma once

// Checks of a key map that the key targets share: edits made as the key configuration window
// makes them, descriptions, polling, and that a whole map archived reads back whole.

#include "FuzzCheck.h"
#include "controls/commandObject.h"
#include "controls/commandTable.h"
#include "controls/keyMapper.h"
#include "platform/app/Message.h"
#include "platform/interface/Keyboard.h"

#include <cstdint>
#include <cstring>

namespace fuzzing {

// Counts the commands a poll sends.
class CommandCounter : public commandObject
{
public:
    void command(unsigned char) override { ++sent; }
    int sent = 0;
};

// The two tables of a mapper, as its archive holds them.
inline bool sameTables(const keyMapper& one, const keyMapper& other)
{
    BMessage first;
    BMessage second;
    one.Archive(&first);
    other.Archive(&second);
    for (const char* table : {"iCKeysUsed", "iCCommands"}) {
        const void* a = nullptr;
        const void* b = nullptr;
        ssize_t aSize = 0;
        ssize_t bSize = 0;
        if (first.FindData(table, B_RAW_TYPE, &a, &aSize) != B_OK ||
            second.FindData(table, B_RAW_TYPE, &b, &bSize) != B_OK || aSize != bSize ||
            std::memcmp(a, b, static_cast<size_t>(aSize)) != 0)
            return false;
    }
    return true;
}

// Names every key: a short name that fits the mapper's buffer.
inline void describeEveryKey(keyMapper& keys)
{
    for (int key = 0; key < 256; key++) {
        const char* text = keys.keyDescription(static_cast<unsigned char>(key));
        FUZZ_CHECK(text != nullptr && std::strlen(text) < 8, "a key's name fits its buffer");
    }
}

// Polls with no key held, then with every key held: nothing is sent, then at most one
// command for each listed key.
inline void pollBlankAndFull(const keyMapper& keys)
{
    release_all_keys();
    CommandCounter blank;
    keys.poll(blank);
    FUZZ_CHECK(blank.sent == 0, "no key held sends nothing");
    for (uint32 key = 0; key < 128; key++)
        set_key_held(key, true);
    CommandCounter full;
    keys.poll(full);
    release_all_keys();
    FUZZ_CHECK(full.sent <= 128, "a poll sends at most a command per listed key");
}

// Edits as the key configuration window makes them, each step two bytes of the script: a
// key code below 128 and a selector of what to do with it.
inline void editAsThePlayerWould(keyMapper& keys, const uint8_t* script, size_t size)
{
    for (size_t i = 0; i + 1 < size; i += 2) {
        char key = static_cast<char>(script[i] & 0x7f);
        uint8_t choice = script[i + 1];
        char command = kCommandTable[choice % kCommandCount].command;
        switch (choice / kCommandCount % 4) {
        case 0:
            if (key != 0)
                keys.mapKey(key, command);
            break;
        case 1:
            keys.removeKey(key);
            break;
        case 2:
            keys.removeCommand(command);
            break;
        default:
            FUZZ_CHECK(keys.commandKey(command) == 0 || keys.keyCommand(static_cast<unsigned char>(
                                                            keys.commandKey(command))) == command,
                       "a command's key has that command");
            break;
        }
    }
}

// A whole map stays whole through its archive: what is saved reads back the same.
inline void archivedReadsBackTheSame(const keyMapper& keys)
{
    BMessage archive;
    FUZZ_CHECK(keys.Archive(&archive) == B_OK, "a map archives");
    keyMapper again(&archive);
    FUZZ_CHECK(again.InitCheck(), "a whole map's archive reads back whole");
    FUZZ_CHECK(sameTables(keys, again), "a map's archive reads back the same tables");
}

} // namespace fuzzing
