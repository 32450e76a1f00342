#pragma once

// The keyboard as the game reads it: a bitmap of held keys in platform key codes, and the
// key map (modifier keys and the character each key types). The display server feeds the
// held keys from SDL; tests set them directly.

#include "platform/support/SupportDefs.h"

struct key_info
{
    uint32 modifiers; // not tracked: always 0
    // Key code k is down when bit (7 - k % 8) of key_states[k / 8] is set.
    uint8 key_states[16];
};

struct key_map
{
    uint32 version;
    uint32 caps_key;
    uint32 scroll_key;
    uint32 num_key;
    uint32 left_shift_key;
    uint32 right_shift_key;
    uint32 left_command_key;
    uint32 right_command_key;
    uint32 left_control_key;
    uint32 right_control_key;
    uint32 left_option_key;
    uint32 right_option_key;
    uint32 menu_key;
    uint32 lock_settings;
    // For each key code, the offset in the character buffer of its unshifted character:
    // a length byte, then that many bytes of UTF-8 (length 0: the key types nothing).
    int32 normal_map[128];
};

// Fills info with the keys held now; B_OK.
status_t get_key_info(key_info* info);

// The readers of the key state that must not miss a quick tap. A key pressed and let go
// between two of a reader's looks would be lost to a look at the held keys alone, so each
// reader keeps a latch of its own of the keys pressed since its last look.
enum class KeyStateReader
{
    Simulation, // the simulation driver, once a tick
    GameViews,  // the game views, on each key-down
    KeyCapture, // the key configuration window, looking for a key to capture
};
// get_key_info for one reader: the keys held now, and also every key pressed since that
// reader's last look, even one let go since; the tap shows once, and the reader's latch is
// cleared. A key held through several looks shows at each. B_OK.
status_t get_key_info(key_info* info, KeyStateReader reader);
// Forgets the taps that reader has not seen yet; the keys held stay held. The display server
// calls it for the readers that look only while their window is active, when another window
// becomes active: taps made elsewhere are not theirs.
void forget_key_taps(KeyStateReader reader);
// Hands out copies of the current key map and its character buffer, allocated with
// malloc; the caller frees both with free(). Either pointer may be null. Until a layout is
// installed, the characters are those of a US keyboard (keypad keys type digits).
void get_key_map(key_map** map, char** chars);

// Feeding the state: the display server (and tests) mark keys held or released, and may
// install the characters of the current layout. Key codes at or above 128 are ignored. A
// key that goes down while it was up is latched for every reader.
void set_key_held(uint32 keyCode, bool held);
// Lets every key go and forgets the taps that no reader has seen yet.
void release_all_keys();
// Sets the unshifted character (UTF-8, at most 4 bytes; longer is ignored) that keyCode
// types; null or "" means the key types nothing. Keys that type no character (Escape, the
// function keys, cursor and editing keys, Tab, Enter, Backspace, Space) keep their fixed
// control codes whatever the layout, and are left as they are.
void set_key_character(uint32 keyCode, const char* utf8);
