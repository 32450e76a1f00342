/*
 * Keeps which keys are down, which were tapped since each reader last looked, and which character
 * each key types. set_key_held feeds the held bits and the per-reader latches, and the two
 * get_key_info functions read them, one with the latches and one without. set_key_character
 * replaces entries of the built-in layout, and get_key_map packs them into a table for the caller.
 * All of it sits in one shared state behind one mutex.
 */
#include "platform/interface/Keyboard.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// One bit per key, so a set of keys takes 16 bytes. Codes from 128 up are refused by the setters.
const uint32 kKeyCount = 128;
// Derived from the last reader, so KeyCapture must stay last in its enum; a reader added after it
// would be rejected as out of range.
const size_t kReaderCount = size_t(KeyStateReader::KeyCapture) + 1;
// In bytes: the longest UTF-8 encoding of one code point.
const size_t kLongestCharacter = 4;

// Keys that type no character carry these codes whatever the layout.
struct ControlKey
{
    uint32 keyCode;
    char character;
};
const ControlKey kControlKeys[] = {
    {0x01, 27}, {0x02, 16}, {0x03, 16}, {0x04, 16}, {0x05, 16}, {0x06, 16},  {0x07, 16}, {0x08, 16},
    {0x09, 16}, {0x0a, 16}, {0x0b, 16}, {0x0c, 16}, {0x0d, 16}, {0x0e, 16},  {0x0f, 16}, {0x10, 16},
    {0x1e, 8},  {0x1f, 5},  {0x20, 1},  {0x21, 11}, {0x26, 9},  {0x34, 127}, {0x35, 4},  {0x36, 12},
    {0x47, 10}, {0x57, 30}, {0x5b, 10}, {0x5e, 32}, {0x61, 28}, {0x62, 31},  {0x63, 29},
};

// The unshifted characters of a US keyboard, until the display server installs the
// user's own layout. Keypad keys type their digits, as with Num Lock on.
struct CharacterKey
{
    uint32 keyCode;
    const char* character;
};
const CharacterKey kUsLayout[] = {
    {0x11, "`"},  {0x12, "1"}, {0x13, "2"}, {0x14, "3"}, {0x15, "4"}, {0x16, "5"}, {0x17, "6"},
    {0x18, "7"},  {0x19, "8"}, {0x1a, "9"}, {0x1b, "0"}, {0x1c, "-"}, {0x1d, "="}, {0x23, "/"},
    {0x24, "*"},  {0x25, "-"}, {0x27, "q"}, {0x28, "w"}, {0x29, "e"}, {0x2a, "r"}, {0x2b, "t"},
    {0x2c, "y"},  {0x2d, "u"}, {0x2e, "i"}, {0x2f, "o"}, {0x30, "p"}, {0x31, "["}, {0x32, "]"},
    {0x33, "\\"}, {0x37, "7"}, {0x38, "8"}, {0x39, "9"}, {0x3a, "+"}, {0x3c, "a"}, {0x3d, "s"},
    {0x3e, "d"},  {0x3f, "f"}, {0x40, "g"}, {0x41, "h"}, {0x42, "j"}, {0x43, "k"}, {0x44, "l"},
    {0x45, ";"},  {0x46, "'"}, {0x48, "4"}, {0x49, "5"}, {0x4a, "6"}, {0x4c, "z"}, {0x4d, "x"},
    {0x4e, "c"},  {0x4f, "v"}, {0x50, "b"}, {0x51, "n"}, {0x52, "m"}, {0x53, ","}, {0x54, "."},
    {0x55, "/"},  {0x58, "1"}, {0x59, "2"}, {0x5a, "3"}, {0x64, "0"}, {0x65, "."}, {0x69, "<"},
};

// Lets set_key_character leave these keys' codes alone when a layout is installed.
bool isControlKey(uint32 keyCode)
{
    for (const ControlKey& key : kControlKeys) {
        if (key.keyCode == keyCode)
            return true;
    }
    return false;
}

class KeyboardState
{
public:
    KeyboardState()
    {
        // The two tables share no key code, so neither loop overwrites the other's entries. Keys
        // in neither table keep an empty string and type nothing.
        for (const ControlKey& key : kControlKeys)
            characters[key.keyCode] = std::string(1, key.character);
        for (const CharacterKey& key : kUsLayout)
            characters[key.keyCode] = key.character;
    }

    // Fed by the display server's thread and read by the simulation driver's and every
    // game view's, so everything goes through one small lock.
    std::mutex mutex;
    // Key k is bit 7 - k % 8 of byte k / 8, the highest bit first. Key 0x3c (60) is byte 7, bit 3,
    // mask 0x08.
    uint8 held[kKeyCount / 8] = {};
    // Per reader, the keys pressed since that reader's last look.
    uint8 pressed[kReaderCount][kKeyCount / 8] = {};
    std::string characters[kKeyCount];
};

KeyboardState& state()
{
    // Never deleted, so threads still running while the process exits can go on using it.
    static KeyboardState* sState = new KeyboardState;
    return *sState;
}

void fillModifierKeys(key_map* map)
{
    // Clearing first points every key at offset 0, which get_key_map reserves for the empty entry.
    std::memset(map, 0, sizeof *map);
    map->version = 3;
    map->caps_key = 0x3b;
    map->scroll_key = 0x0f;
    map->num_key = 0x22;
    map->left_shift_key = 0x4b;
    map->right_shift_key = 0x56;
    map->left_command_key = 0x5d;
    map->right_command_key = 0x5f;
    map->left_control_key = 0x5c;
    map->right_control_key = 0x60;
    map->left_option_key = 0x66;
    map->right_option_key = 0x67;
    map->menu_key = 0x68;
}

} // namespace

status_t get_key_info(key_info* info)
{
    if (!info)
        return B_BAD_VALUE;
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.mutex);
    info->modifiers = 0;
    std::memcpy(info->key_states, keyboard.held, sizeof info->key_states);
    return B_OK;
}

// Reports a key as down if it is held now or was pressed since this reader's last call, then
// clears that reader's latches. A key pressed and let go between two calls therefore shows in the
// next one and is gone in the one after, while other readers still get to see it.
status_t get_key_info(key_info* info, KeyStateReader reader)
{
    size_t index = size_t(reader);
    if (!info || index >= kReaderCount)
        return B_BAD_VALUE;
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.mutex);
    info->modifiers = 0;
    for (size_t i = 0; i < sizeof info->key_states; i++)
        info->key_states[i] = uint8(keyboard.held[i] | keyboard.pressed[index][i]);
    std::memset(keyboard.pressed[index], 0, sizeof keyboard.pressed[index]);
    return B_OK;
}

// Drops only this reader's pending taps; a key still held goes on showing as down.
void forget_key_taps(KeyStateReader reader)
{
    size_t index = size_t(reader);
    if (index >= kReaderCount)
        return;
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.mutex);
    std::memset(keyboard.pressed[index], 0, sizeof keyboard.pressed[index]);
}

// Returns copies made with malloc, which the caller must free; either argument may be null, and a
// failed allocation leaves null in its pointer. In chars each entry is a length byte followed by
// the character's bytes, and normal_map holds its offset. With the built-in layout key 0 is empty
// and keeps offset 0, key 1 gets offset 1 with the bytes 1, 27, and key 2 gets offset 3.
void get_key_map(key_map** map, char** chars)
{
    key_map layout;
    fillModifierKeys(&layout);
    // Offset 0 holds an empty entry, shared by every key that types nothing.
    std::string buffer(1, '\0');
    {
        KeyboardState& keyboard = state();
        std::lock_guard<std::mutex> guard(keyboard.mutex);
        for (uint32 key = 0; key < kKeyCount; key++) {
            const std::string& character = keyboard.characters[key];
            if (character.empty())
                continue;
            layout.normal_map[key] = int32(buffer.size());
            buffer += char(character.size());
            buffer += character;
        }
    }
    if (map) {
        *map = static_cast<key_map*>(std::malloc(sizeof layout));
        if (*map)
            std::memcpy(*map, &layout, sizeof layout);
    }
    if (chars) {
        *chars = static_cast<char*>(std::malloc(buffer.size()));
        if (*chars)
            std::memcpy(*chars, buffer.data(), buffer.size());
    }
}

void set_key_held(uint32 keyCode, bool held)
{
    if (keyCode >= kKeyCount)
        return;
    uint8 bit = uint8(1u << (7 - keyCode % 8));
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.mutex);
    if (held) {
        // Only a new press is latched: the repeats of a held key tell nothing new, and
        // latching them would make the key show once more after it is let go.
        if ((keyboard.held[keyCode / 8] & bit) == 0) {
            for (auto& latch : keyboard.pressed)
                latch[keyCode / 8] |= bit;
        }
        keyboard.held[keyCode / 8] |= bit;
    } else {
        // The latches stay set on release; that is how a short tap survives until each reader
        // looks.
        keyboard.held[keyCode / 8] &= uint8(~bit);
    }
}

// Clears the latches too, so a press from before this call does not turn up in a reader's next
// look.
void release_all_keys()
{
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.mutex);
    std::memset(keyboard.held, 0, sizeof keyboard.held);
    std::memset(keyboard.pressed, 0, sizeof keyboard.pressed);
}

// Null or empty text makes the key type nothing. Text over four bytes is ignored and the old
// character stays, which also keeps every length in get_key_map's table within its single byte.
void set_key_character(uint32 keyCode, const char* utf8)
{
    if (keyCode >= kKeyCount || isControlKey(keyCode))
        return;
    std::string character = utf8 ? utf8 : "";
    if (character.size() > kLongestCharacter)
        return;
    KeyboardState& keyboard = state();
    std::lock_guard<std::mutex> guard(keyboard.mutex);
    keyboard.characters[keyCode] = character;
}
