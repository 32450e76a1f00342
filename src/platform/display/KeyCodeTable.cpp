/*
 * Translates between SDL's keyboard and the platform's key codes by searching small constant
 * tables. A scancode becomes a key code first, and that code then answers the further questions:
 * which byte the key types, and whether it is a modifier. Modifier state and code points are
 * converted by plain bit work without the tables. Nothing here changes after start-up, so the
 * functions may be called in any order and from any thread.
 */
#include "platform/display/KeyCodeTable.h"

#include "platform/interface/InterfaceDefs.h"

#include <SDL_keycode.h>

namespace {

struct KeyRow
{
    SDL_Scancode scancode;
    uint8 code;
};

// Each scancode and each code stands in one row only, which makes the two lookups exact inverses
// for the keys listed. No row may use code 0, the answer for an unlisted key.
const KeyRow kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_F1, 0x02},
    {SDL_SCANCODE_F2, 0x03},
    {SDL_SCANCODE_F3, 0x04},
    {SDL_SCANCODE_F4, 0x05},
    {SDL_SCANCODE_F5, 0x06},
    {SDL_SCANCODE_F6, 0x07},
    {SDL_SCANCODE_F7, 0x08},
    {SDL_SCANCODE_F8, 0x09},
    {SDL_SCANCODE_F9, 0x0a},
    {SDL_SCANCODE_F10, 0x0b},
    {SDL_SCANCODE_F11, 0x0c},
    {SDL_SCANCODE_F12, 0x0d},
    {SDL_SCANCODE_PRINTSCREEN, 0x0e},
    {SDL_SCANCODE_SCROLLLOCK, 0x0f},
    {SDL_SCANCODE_PAUSE, 0x10},
    {SDL_SCANCODE_GRAVE, 0x11},
    {SDL_SCANCODE_1, 0x12},
    {SDL_SCANCODE_2, 0x13},
    {SDL_SCANCODE_3, 0x14},
    {SDL_SCANCODE_4, 0x15},
    {SDL_SCANCODE_5, 0x16},
    {SDL_SCANCODE_6, 0x17},
    {SDL_SCANCODE_7, 0x18},
    {SDL_SCANCODE_8, 0x19},
    {SDL_SCANCODE_9, 0x1a},
    {SDL_SCANCODE_0, 0x1b},
    {SDL_SCANCODE_MINUS, 0x1c},
    {SDL_SCANCODE_EQUALS, 0x1d},
    {SDL_SCANCODE_BACKSPACE, 0x1e},
    {SDL_SCANCODE_INSERT, 0x1f},
    {SDL_SCANCODE_HOME, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x22},
    {SDL_SCANCODE_KP_DIVIDE, 0x23},
    {SDL_SCANCODE_KP_MULTIPLY, 0x24},
    {SDL_SCANCODE_KP_MINUS, 0x25},
    {SDL_SCANCODE_TAB, 0x26},
    {SDL_SCANCODE_Q, 0x27},
    {SDL_SCANCODE_W, 0x28},
    {SDL_SCANCODE_E, 0x29},
    {SDL_SCANCODE_R, 0x2a},
    {SDL_SCANCODE_T, 0x2b},
    {SDL_SCANCODE_Y, 0x2c},
    {SDL_SCANCODE_U, 0x2d},
    {SDL_SCANCODE_I, 0x2e},
    {SDL_SCANCODE_O, 0x2f},
    {SDL_SCANCODE_P, 0x30},
    {SDL_SCANCODE_LEFTBRACKET, 0x31},
    {SDL_SCANCODE_RIGHTBRACKET, 0x32},
    {SDL_SCANCODE_BACKSLASH, 0x33},
    {SDL_SCANCODE_DELETE, 0x34},
    {SDL_SCANCODE_END, 0x35},
    {SDL_SCANCODE_PAGEDOWN, 0x36},
    {SDL_SCANCODE_KP_7, 0x37},
    {SDL_SCANCODE_KP_8, 0x38},
    {SDL_SCANCODE_KP_9, 0x39},
    {SDL_SCANCODE_KP_PLUS, 0x3a},
    {SDL_SCANCODE_CAPSLOCK, 0x3b},
    {SDL_SCANCODE_A, 0x3c},
    {SDL_SCANCODE_S, 0x3d},
    {SDL_SCANCODE_D, 0x3e},
    {SDL_SCANCODE_F, 0x3f},
    {SDL_SCANCODE_G, 0x40},
    {SDL_SCANCODE_H, 0x41},
    {SDL_SCANCODE_J, 0x42},
    {SDL_SCANCODE_K, 0x43},
    {SDL_SCANCODE_L, 0x44},
    {SDL_SCANCODE_SEMICOLON, 0x45},
    {SDL_SCANCODE_APOSTROPHE, 0x46},
    {SDL_SCANCODE_RETURN, 0x47},
    {SDL_SCANCODE_KP_4, 0x48},
    {SDL_SCANCODE_KP_5, 0x49},
    {SDL_SCANCODE_KP_6, 0x4a},
    {SDL_SCANCODE_LSHIFT, 0x4b},
    {SDL_SCANCODE_Z, 0x4c},
    {SDL_SCANCODE_X, 0x4d},
    {SDL_SCANCODE_C, 0x4e},
    {SDL_SCANCODE_V, 0x4f},
    {SDL_SCANCODE_B, 0x50},
    {SDL_SCANCODE_N, 0x51},
    {SDL_SCANCODE_M, 0x52},
    {SDL_SCANCODE_COMMA, 0x53},
    {SDL_SCANCODE_PERIOD, 0x54},
    {SDL_SCANCODE_SLASH, 0x55},
    {SDL_SCANCODE_RSHIFT, 0x56},
    {SDL_SCANCODE_UP, 0x57},
    {SDL_SCANCODE_KP_1, 0x58},
    {SDL_SCANCODE_KP_2, 0x59},
    {SDL_SCANCODE_KP_3, 0x5a},
    {SDL_SCANCODE_KP_ENTER, 0x5b},
    {SDL_SCANCODE_LCTRL, 0x5c},
    {SDL_SCANCODE_LALT, 0x5d},
    {SDL_SCANCODE_SPACE, 0x5e},
    {SDL_SCANCODE_RALT, 0x5f},
    {SDL_SCANCODE_RCTRL, 0x60},
    {SDL_SCANCODE_LEFT, 0x61},
    {SDL_SCANCODE_DOWN, 0x62},
    {SDL_SCANCODE_RIGHT, 0x63},
    {SDL_SCANCODE_KP_0, 0x64},
    {SDL_SCANCODE_KP_PERIOD, 0x65},
    {SDL_SCANCODE_LGUI, 0x66},
    {SDL_SCANCODE_RGUI, 0x67},
    {SDL_SCANCODE_APPLICATION, 0x68},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x69},
};

struct ControlRow
{
    uint8 code;
    uint8 byte;
};

// Codes as in kKeys. Return (0x47) and the keypad's Enter (0x5b) share a byte, and F1 to F12 are
// absent because control_byte_for_key_code() answers for them by range.
const ControlRow kControlBytes[] = {
    {0x20, B_HOME},         {0x35, B_END},          {0x1f, B_INSERT},       {0x1e, B_BACKSPACE},
    {0x26, B_TAB},          {0x47, B_ENTER},        {0x5b, B_ENTER},        {0x21, B_PAGE_UP},
    {0x36, B_PAGE_DOWN},    {0x01, B_ESCAPE},       {0x61, B_LEFT_ARROW},   {0x63, B_RIGHT_ARROW},
    {0x57, B_UP_ARROW},     {0x62, B_DOWN_ARROW},   {0x5e, B_SPACE},        {0x34, B_DELETE},
    {0x0e, B_FUNCTION_KEY}, {0x0f, B_FUNCTION_KEY}, {0x10, B_FUNCTION_KEY},
};

// Scroll Lock (0x0f) is both here and among the control bytes, so a caller that asks both
// questions gets a yes from each. The application key (0x68) counts as a modifier too.
const uint8 kModifierCodes[] = {0x3b, 0x0f, 0x22, 0x4b, 0x56, 0x5c,
                                0x60, 0x5d, 0x5f, 0x66, 0x67, 0x68};

} // namespace

uint32 platform_key_code(SDL_Scancode scancode)
{
    for (const KeyRow& row : kKeys) {
        if (row.scancode == scancode)
            return row.code;
    }
    return 0;
}

SDL_Scancode scancode_for_key_code(uint32 code)
{
    for (const KeyRow& row : kKeys) {
        // The whole 32-bit code is compared, so a value above 0xff matches no row instead of being
        // cut down to a byte that does.
        if (row.code == code)
            return row.scancode;
    }
    return SDL_SCANCODE_UNKNOWN;
}

uint8 control_byte_for_key_code(uint32 code)
{
    // F1 to F12 take the unbroken run 0x02 to 0x0d in kKeys. They share one byte, so only the key
    // code tells which of them was pressed.
    if (code >= 0x02 && code <= 0x0d)
        return B_FUNCTION_KEY;
    for (const ControlRow& row : kControlBytes) {
        if (row.code == code)
            return row.byte;
    }
    return 0;
}

bool is_modifier_key_code(uint32 code)
{
    for (uint8 modifier : kModifierCodes) {
        if (modifier == code)
            return true;
    }
    return false;
}

// Each held key sets a general bit and one for its side; the locks set a single bit. Left Shift
// with Caps Lock on gives B_SHIFT_KEY, B_LEFT_SHIFT_KEY and B_CAPS_LOCK.
uint32 modifiers_from_sdl(uint16 sdl)
{
    uint32 modifiers = 0;
    if (sdl & KMOD_LSHIFT)
        modifiers |= B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
    if (sdl & KMOD_RSHIFT)
        modifiers |= B_SHIFT_KEY | B_RIGHT_SHIFT_KEY;
    // Alt serves as the Command key here and Control stays Control; the GUI keys below become
    // Option.
    if (sdl & KMOD_LALT)
        modifiers |= B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
    if (sdl & KMOD_RALT)
        modifiers |= B_COMMAND_KEY | B_RIGHT_COMMAND_KEY;
    if (sdl & KMOD_LCTRL)
        modifiers |= B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
    if (sdl & KMOD_RCTRL)
        modifiers |= B_CONTROL_KEY | B_RIGHT_CONTROL_KEY;
    if (sdl & KMOD_LGUI)
        modifiers |= B_OPTION_KEY | B_LEFT_OPTION_KEY;
    if (sdl & KMOD_RGUI)
        modifiers |= B_OPTION_KEY | B_RIGHT_OPTION_KEY;
    if (sdl & KMOD_CAPS)
        modifiers |= B_CAPS_LOCK;
    if (sdl & KMOD_NUM)
        modifiers |= B_NUM_LOCK;
    if (sdl & KMOD_SCROLL)
        modifiers |= B_SCROLL_LOCK;
    return modifiers;
}

std::string utf8_from_code_point(uint32 c)
{
    std::string out;
    // Zero, values past the end of Unicode and the surrogates 0xd800 to 0xdfff, which are no
    // characters by themselves, all give an empty string.
    if (c == 0 || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes carry 5 and 6 bits. U+00E9 gives 0xc3 (0xc0 | 3) and 0xa9 (0x80 | 0x29).
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC gives 0xe2, 0x82, 0xac.
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        // Four bytes carry 3, 6, 6 and 6 bits: U+1F600 gives 0xf0, 0x9f, 0x98, 0x80. The range
        // check above keeps the first byte at 0xf4 or less.
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}
