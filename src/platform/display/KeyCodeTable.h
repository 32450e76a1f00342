#pragma once

// SDL scancodes (key positions) to the platform key codes that key configuration documents
// store, and the bytes a key types when it types no character.

#include "platform/support/SupportDefs.h"

#include <SDL_scancode.h>

#include <string>

// The platform key code of a scancode; 0 for a key the platform does not report.
uint32 platform_key_code(SDL_Scancode scancode);
// The scancode of a platform key code; SDL_SCANCODE_UNKNOWN when there is none.
SDL_Scancode scancode_for_key_code(uint32 code);
// The one-byte code of a key that types no character (cursor keys, Enter, Escape...), or 0.
uint8 control_byte_for_key_code(uint32 code);
// Whether the key only modifies others (Shift, Control, Alt, the locks...).
bool is_modifier_key_code(uint32 code);
// The modifier bits of a key-down message for SDL's modifier state.
uint32 modifiers_from_sdl(uint16 sdlModifiers);
// The UTF-8 of a character code point ("" for none).
std::string utf8_from_code_point(uint32 codePoint);
