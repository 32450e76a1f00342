#include "controls/keyMapper.h"

#include "controls/commandObject.h"
#include "controls/commandTable.h"
#include "platform/app/Message.h"
#include "platform/storage/File.h"
#include "platform/storage/NodeInfo.h"
#include "platform/storage/Path.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static ArchivableRegistration sKeyMapperRegistration("keyMapper", keyMapper::Instantiate);

namespace {

const int kTableSize = 256;
// Key codes are 7-bit: the list holds at most 128 of them, and the key state has a bit
// for each code below 128 only.
const int kListLength = 128;
const int kKeyCodeCount = 128;
const unsigned char kNumLockKey = 0x22;
const char kDocumentType[] = "message/x-ZuffControls";

// The order of setDefaults, which is also the order in which poll reports held keys.
const struct
{
    unsigned char key;
    char command;
} kDefaultKeys[] = {
    {0x48, '4'}, {0x4a, '6'}, {0x49, '5'}, {0x38, '8'}, {0x37, '7'}, {0x39, '9'}, {0x5e, ' '},
    {0x4b, '~'}, {0x3d, 'S'}, {0x28, 'W'}, {0x3c, 'A'}, {0x3e, 'D'}, {0x62, 'F'}, {0x2d, 'U'},
    {0x2e, 'I'}, {0x2f, 'O'}, {0x42, 'J'}, {0x43, 'K'}, {0x44, 'L'}, {0x2a, 'R'},
};

const struct
{
    unsigned char key;
    const char* text;
} kFixedKeyNames[] = {
    {0x02, "F1"},   {0x03, "F2"},   {0x04, "F3"},    {0x05, "F4"},     {0x06, "F5"},
    {0x07, "F6"},   {0x08, "F7"},   {0x09, "F8"},    {0x0a, "F9"},     {0x0b, "F10"},
    {0x0c, "F11"},  {0x0d, "F12"},  {0x0e, "Print"}, {0x0f, "Scroll"}, {0x10, "Pause"},
    {0x23, "Num/"}, {0x24, "Num*"}, {0x25, "Num-"},  {0x37, "Num7"},   {0x38, "Num8"},
    {0x39, "Num9"}, {0x3a, "Num+"}, {0x48, "Num4"},  {0x49, "Num5"},   {0x4a, "Num6"},
    {0x58, "Num1"}, {0x59, "Num2"}, {0x5a, "Num3"},  {0x5b, "Num="},   {0x64, "Num0"},
    {0x65, "Num."},
};

// Names of the keys that type control codes, by the first byte of what they type.
const struct
{
    unsigned char code;
    const char* text;
} kControlCodeNames[] = {
    {1, "Home"},   {4, "End"},   {5, "Ins"},   {8, "BkSpc"},  {9, "Tab"},   {10, "Enter"},
    {11, "PgUp"},  {12, "PgDn"}, {16, "Ftn"},  {26, "Subst"}, {27, "ESC"},  {28, "Left"},
    {29, "Right"}, {30, "Up"},   {31, "Down"}, {32, "Space"}, {127, "Del"},
};

// The length of the UTF-8 sequence that starts with lead, 1 for a stray byte.
size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xf0)
        return 4;
    if (lead >= 0xe0)
        return 3;
    if (lead >= 0xc0)
        return 2;
    return 1;
}

} // namespace

keyMapper::keyMapper()
{
    // The bytes after the list's end are archived too: zero, so that a saved document holds
    // nothing but the map.
    std::memset(iCKeysUsed, 0, sizeof(iCKeysUsed));
    reset();
    std::memset(iCDescription, 0, sizeof(iCDescription));
    get_key_map(&iKeyMap, &iKeyChars);
}

keyMapper::keyMapper(BMessage* archive) : BArchivable(archive)
{
    std::memset(iCKeysUsed, 0, sizeof(iCKeysUsed));
    std::memset(iCCommands, 0, sizeof(iCCommands));
    std::memset(iCDescription, 0, sizeof(iCDescription));
    // Both tables are attempted, also when the first is missing.
    bool keysLoaded = loadTable(archive, "iCKeysUsed", iCKeysUsed);
    bool commandsLoaded = loadTable(archive, "iCCommands", iCCommands);
    iBInitOk = keysLoaded && commandsLoaded;
    // The tables come from outside (a document, the settings): tables that break the map's
    // invariants would make the editing operations misbehave (a list with no end never
    // lets removeKey finish), so such a map is refused and left empty. A missing table
    // alone leaves the other as it was loaded.
    bool whole = (!keysLoaded || keyListIsWhole()) && (!commandsLoaded || commandTableIsWhole()) &&
                 (!keysLoaded || !commandsLoaded || tablesAgree());
    if (!whole) {
        reset();
        iBInitOk = false;
    }
    get_key_map(&iKeyMap, &iKeyChars);
}

bool keyMapper::keyListIsWhole() const
{
    bool listed[kKeyCodeCount] = {};
    // The list ends at position 128 at the latest, and holds each key code once.
    for (int p = 0; p <= kListLength; ++p) {
        unsigned char code = static_cast<unsigned char>(iCKeysUsed[p]);
        if (code == 0)
            return true;
        if (p == kListLength || code >= kKeyCodeCount || listed[code])
            return false;
        listed[code] = true;
    }
    return false;
}

bool keyMapper::commandTableIsWhole() const
{
    bool taken[kCommandCount] = {};
    for (int code = 0; code < kTableSize; ++code) {
        char command = iCCommands[code];
        if (command == 0)
            continue;
        // Only keys have commands, each one of the twenty, and no command has two keys.
        if (code == 0 || code >= kKeyCodeCount)
            return false;
        int index = 0;
        while (index < kCommandCount && kCommandTable[index].command != command)
            ++index;
        if (index == kCommandCount || taken[index])
            return false;
        taken[index] = true;
    }
    return true;
}

bool keyMapper::tablesAgree() const
{
    // A key is in the list exactly when it has a command.
    int listed = 0;
    for (int p = 0; p < kListLength && iCKeysUsed[p] != 0; ++p, ++listed) {
        if (iCCommands[static_cast<unsigned char>(iCKeysUsed[p])] == 0)
            return false;
    }
    int withCommand = 0;
    for (int code = 0; code < kKeyCodeCount; ++code)
        withCommand += iCCommands[code] != 0 ? 1 : 0;
    return listed == withCommand;
}

keyMapper::keyMapper(const keyMapper& other) : BArchivable(other)
{
    std::memcpy(iCKeysUsed, other.iCKeysUsed, sizeof(iCKeysUsed));
    std::memcpy(iCCommands, other.iCCommands, sizeof(iCCommands));
    std::memset(iCDescription, 0, sizeof(iCDescription));
    get_key_map(&iKeyMap, &iKeyChars);
}

keyMapper::~keyMapper()
{
    std::free(iKeyMap);
    std::free(iKeyChars);
}

bool keyMapper::loadTable(BMessage* archive, const char* name, char* table)
{
    const void* data = nullptr;
    ssize_t size = 0;
    if (archive == nullptr || archive->FindData(name, B_RAW_TYPE, &data, &size) != B_OK)
        return false;
    // A stored table of another length fills as much of the 256 bytes as it has.
    size_t count = std::min<size_t>(size > 0 ? static_cast<size_t>(size) : 0, kTableSize);
    std::memcpy(table, data, count);
    return true;
}

BArchivable* keyMapper::Instantiate(BMessage* archive)
{
    if (!validate_instantiation(archive, "keyMapper"))
        return nullptr;
    return new keyMapper(archive);
}

status_t keyMapper::Archive(BMessage* into, bool deep) const
{
    // A table that could not be stored would read back as an invalid map, so that is an
    // archive failure, not a success.
    status_t status = into->AddData("iCKeysUsed", B_RAW_TYPE, iCKeysUsed, kTableSize, true, 1);
    if (status != B_OK)
        return status;
    status = into->AddData("iCCommands", B_RAW_TYPE, iCCommands, kTableSize, true, 1);
    if (status != B_OK)
        return status;
    return BArchivable::Archive(into, deep);
}

bool keyMapper::toFile(BPath* path)
{
    if (path == nullptr || path->InitCheck() != B_OK)
        return false;
    BFile file(path->Path(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
    if (file.InitCheck() != B_OK)
        return false;
    BMessage archive('arch');
    if (Archive(&archive, true) != 0)
        return false;
    ssize_t size = archive.FlattenedSize();
    if (size <= 0)
        return false;
    std::vector<char> buffer(static_cast<size_t>(size));
    if (archive.Flatten(buffer.data(), size) != B_OK)
        return false;
    // A document cut short would not read back, so a short write is a failure.
    if (file.Write(buffer.data(), buffer.size()) != size)
        return false;
    // The type only helps other programs recognise the file; a file system without
    // attributes still holds a good document.
    BNodeInfo(&file).SetType(kDocumentType);
    return true;
}

void keyMapper::setDefaults()
{
    reset();
    for (const auto& pair : kDefaultKeys)
        mapKey(static_cast<char>(pair.key), pair.command);
}

void keyMapper::reset()
{
    iCKeysUsed[0] = 0;
    std::memset(iCCommands, 0, sizeof(iCCommands));
}

void keyMapper::mapKey(char key, char command)
{
    for (int i = 0; i < kListLength; ++i) {
        if (iCCommands[i] == command)
            removeKey(static_cast<char>(i));
    }
    for (int p = 0; p < kListLength; ++p) {
        if (iCKeysUsed[p] == 0) {
            iCKeysUsed[p] = key;
            iCKeysUsed[p + 1] = 0;
            break;
        }
        if (iCKeysUsed[p] == key)
            break;
    }
    iCCommands[static_cast<unsigned char>(key)] = command;
}

void keyMapper::removeKey(char key)
{
    // Only the list itself moves: the bytes after its end mean nothing and must not be
    // pulled into it. The byte at 128 comes along, so a full list stays terminated. A list
    // holds a key at most 128 times, which bounds the loop whatever the table holds.
    int removed = 0;
    for (int p = 0; p < kListLength && iCKeysUsed[p] != 0 && removed < kListLength;) {
        if (iCKeysUsed[p] == key) {
            std::memmove(iCKeysUsed + p, iCKeysUsed + p + 1, kListLength - p);
            ++removed;
        } else {
            ++p;
        }
    }
    iCCommands[static_cast<unsigned char>(key)] = 0;
}

void keyMapper::removeCommand(char command)
{
    for (int i = 0; i < kListLength; ++i) {
        if (iCCommands[i] == command)
            removeKey(static_cast<char>(i));
    }
}

char keyMapper::commandKey(char command)
{
    for (int i = 0; i < kListLength; ++i) {
        if (iCCommands[i] == command)
            return static_cast<char>(i);
    }
    return 0;
}

char keyMapper::keyCommand(unsigned char key)
{
    return iCCommands[key];
}

bool keyMapper::isKeyOn(char key, key_info& state) const
{
    unsigned char code = static_cast<unsigned char>(key);
    // Codes above the bitmap (only a damaged document holds them) are never down.
    if (code >= kKeyCodeCount)
        return false;
    return (state.key_states[code / 8] & (1u << (7 - code % 8))) != 0;
}

char keyMapper::getFirstKey() const
{
    key_info state;
    if (get_key_info(&state) != B_OK)
        return 0;
    return getFirstKey(state);
}

char keyMapper::getFirstKey(const key_info& state) const
{
    key_info snapshot = state;
    for (int key = 1; key < kKeyCodeCount; ++key) {
        if (key != kNumLockKey && isKeyOn(static_cast<char>(key), snapshot))
            return static_cast<char>(key);
    }
    return 0;
}

void keyMapper::poll(commandObject& receiver) const
{
    key_info state;
    if (get_key_info(&state) != B_OK)
        return;
    sendCommands(state, receiver);
}

void keyMapper::poll(commandObject& receiver, KeyStateReader reader) const
{
    key_info state;
    if (get_key_info(&state, reader) != B_OK)
        return;
    sendCommands(state, receiver);
}

void keyMapper::sendCommands(key_info& state, commandObject& receiver) const
{
    for (int p = 0; p < kListLength && iCKeysUsed[p] != 0; ++p) {
        char key = iCKeysUsed[p];
        if (isKeyOn(key, state))
            receiver.command(
                static_cast<unsigned char>(iCCommands[static_cast<unsigned char>(key)]));
    }
}

char* keyMapper::keyDescription(unsigned char key)
{
    if (!describeModifier(key) && !describeFixedKey(key) && !describeCharacter(key))
        std::snprintf(iCDescription, sizeof(iCDescription), "0x%02x", key);
    return iCDescription;
}

bool keyMapper::describeModifier(unsigned char key)
{
    if (iKeyMap == nullptr)
        return false;
    const struct
    {
        uint32 key;
        const char* text;
    } modifiers[] = {
        {iKeyMap->caps_key, "Caps"},
        {iKeyMap->scroll_key, "Scroll"},
        {iKeyMap->num_key, "Num"},
        {iKeyMap->left_shift_key, "LShift"},
        {iKeyMap->right_shift_key, "RShift"},
        {iKeyMap->left_command_key, "LCmd"},
        {iKeyMap->right_command_key, "RCmd"},
        {iKeyMap->left_control_key, "LAlt"},
        {iKeyMap->right_control_key, "RAlt"},
        {iKeyMap->left_option_key, "LCtrl"},
        {iKeyMap->right_option_key, "RCtrl"},
        {iKeyMap->menu_key, "Menu"},
    };
    for (const auto& modifier : modifiers) {
        if (modifier.key == key) {
            std::snprintf(iCDescription, sizeof(iCDescription), "%s", modifier.text);
            return true;
        }
    }
    return false;
}

bool keyMapper::describeFixedKey(unsigned char key)
{
    for (const auto& name : kFixedKeyNames) {
        if (name.key == key) {
            std::snprintf(iCDescription, sizeof(iCDescription), "%s", name.text);
            return true;
        }
    }
    return false;
}

bool keyMapper::describeCharacter(unsigned char key)
{
    if (iKeyMap == nullptr || iKeyChars == nullptr || key >= kKeyCodeCount)
        return false;
    int32 offset = iKeyMap->normal_map[key];
    if (offset < 0)
        return false;
    const unsigned char* entry = reinterpret_cast<const unsigned char*>(iKeyChars + offset);
    size_t length = entry[0];
    if (length == 0)
        return false;
    const unsigned char* bytes = entry + 1;
    for (const auto& name : kControlCodeNames) {
        if (name.code == bytes[0]) {
            std::snprintf(iCDescription, sizeof(iCDescription), "%s", name.text);
            return true;
        }
    }
    // One character, however many bytes it takes, and never more than the buffer holds.
    size_t count = std::min({length, sequenceLength(bytes[0]), sizeof(iCDescription) - 1});
    std::memcpy(iCDescription, bytes, count);
    iCDescription[count] = '\0';
    return true;
}

void keyMapper::inUse()
{
    ++iIUseCount;
}

void keyMapper::notInUse()
{
    if (iIUseCount > 0)
        --iIUseCount;
}

int32 keyMapper::getUseCount() const
{
    return iIUseCount;
}

bool keyMapper::InitCheck() const
{
    return iBInitOk;
}
