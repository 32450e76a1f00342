#pragma once

// The map from physical keys to one-byte commands. When polled it sends the command of
// every held key, in the order the keys were mapped, to a commandObject.
//
// A live mapper is shared: the simulation driver polls it every tick and every game view
// on key-down, from their own threads, so once live it is never edited (edits go to a
// copy). keyDescription writes the mapper's own buffer and belongs to one thread at a time.

#include "platform/app/Archivable.h"
#include "platform/interface/Keyboard.h"

class BMessage;
class BPath;
class commandObject;

class keyMapper : public BArchivable
{
public:
    // An empty map with its own copy of the current key map.
    keyMapper();
    // Loads "iCKeysUsed" and "iCCommands" (raw, 256 bytes each); a missing one stays
    // empty and makes InitCheck false. So does a table that is not whole: a key list that
    // does not end within 128 codes, lists a code twice or a code that is no key (0x80 and
    // above), a command that is none of the twenty or belongs to two keys or to no key,
    // or a list and commands that disagree (a listed key without a command, a command of
    // an unlisted key). Such a map is left empty.
    explicit keyMapper(BMessage* archive);
    // Copies both tables and fetches a key map of its own; the use count starts at 0.
    keyMapper(const keyMapper& other);
    keyMapper& operator=(const keyMapper&) = delete;
    ~keyMapper() override;

    // A new mapper, or null unless the archive's "class" is "keyMapper".
    static BArchivable* Instantiate(BMessage* archive);
    // The two tables first, then the base's "class".
    status_t Archive(BMessage* into, bool deep = true) const override;
    // Writes the archive, in an 'arch' message flattened, as the whole file, typed
    // "message/x-ZuffControls". False when the file cannot be written.
    bool toFile(BPath* path);

    // Empties the map, then maps the twenty default keys.
    void setDefaults();
    void reset();
    // Gives key the command, taking the command away from any key that had it. A key that
    // is already mapped keeps its place in the order.
    void mapKey(char key, char command);
    void removeKey(char key);
    void removeCommand(char command);
    // The lowest key code with that command, or 0.
    char commandKey(char command);
    // The key's command, or 0.
    char keyCommand(unsigned char key);

    // The lowest held key code other than Num Lock, or 0.
    char getFirstKey() const;
    // The same in a key-state snapshot the caller took.
    char getFirstKey(const key_info& state) const;
    // Sends the command of every held mapped key to the receiver, in mapping order.
    void poll(commandObject& receiver) const;
    // The same for one reader of the key state: a key tapped since that reader's last look
    // also sends its command, once (see get_key_info).
    void poll(commandObject& receiver, KeyStateReader reader) const;
    bool isKeyOn(char key, key_info& state) const;
    // A short name of the key, valid until the next call on this mapper.
    char* keyDescription(unsigned char key);

    // The number of game windows that use this mapper.
    void inUse();
    void notInUse();
    int32 getUseCount() const;

    bool InitCheck() const;

private:
    // The commands of the keys down in the snapshot, in mapping order.
    void sendCommands(key_info& state, commandObject& receiver) const;
    // Copies a raw archive field into a table; false when the field is missing.
    static bool loadTable(BMessage* archive, const char* name, char* table);
    bool keyListIsWhole() const;
    bool commandTableIsWhole() const;
    bool tablesAgree() const;
    bool describeModifier(unsigned char key);
    bool describeFixedKey(unsigned char key);
    bool describeCharacter(unsigned char key);

    char iCKeysUsed[256];
    char iCCommands[256];
    char iCDescription[8];
    key_map* iKeyMap = nullptr;
    char* iKeyChars = nullptr;
    int32 iIUseCount = 0;
    bool iBInitOk = true;
};
