#pragma once

// Shared definitions of windows, views and the keyboard: colours, window looks, feels and
// flags, how views follow their parent's edges, view flags, the one-byte codes of keys that
// type no character, and the modifier bits of key-down messages.

#include "platform/support/SupportDefs.h"

struct rgb_color
{
    uint8 red;
    uint8 green;
    uint8 blue;
    uint8 alpha;
};

inline rgb_color make_color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
    return rgb_color{red, green, blue, alpha};
}

// Colours travel in archives as one int32: red in the most significant byte.
inline int32 pack_color(rgb_color color)
{
    return static_cast<int32>((uint32(color.red) << 24) | (uint32(color.green) << 16) |
                              (uint32(color.blue) << 8) | uint32(color.alpha));
}
inline rgb_color unpack_color(int32 packed)
{
    uint32 value = static_cast<uint32>(packed);
    return rgb_color{uint8(value >> 24), uint8(value >> 16), uint8(value >> 8), uint8(value)};
}

enum window_look : uint32
{
    B_BORDERED_WINDOW_LOOK = 20,
    B_NO_BORDER_WINDOW_LOOK = 19,
    B_TITLED_WINDOW_LOOK = 1,
    B_DOCUMENT_WINDOW_LOOK = 11,
    B_MODAL_WINDOW_LOOK = 3,
    B_FLOATING_WINDOW_LOOK = 7,
};

enum window_feel : uint32
{
    B_NORMAL_WINDOW_FEEL = 0,
    B_MODAL_SUBSET_WINDOW_FEEL = 2,
    B_MODAL_APP_WINDOW_FEEL = 1,
    B_MODAL_ALL_WINDOW_FEEL = 3,
    B_FLOATING_SUBSET_WINDOW_FEEL = 5,
    B_FLOATING_APP_WINDOW_FEEL = 4,
    B_FLOATING_ALL_WINDOW_FEEL = 6,
};

enum window_type : uint32
{
    B_UNTYPED_WINDOW = 0,
    B_TITLED_WINDOW = 1,
    B_MODAL_WINDOW = 3,
    B_DOCUMENT_WINDOW = 11,
    B_BORDERED_WINDOW = 20,
    B_FLOATING_WINDOW = 21,
};

// Window flags.
enum : uint32
{
    B_NOT_MOVABLE = 0x00000001,
    B_NOT_CLOSABLE = 0x00000020,
    B_NOT_ZOOMABLE = 0x00000040,
    B_NOT_MINIMIZABLE = 0x00004000,
    B_NOT_RESIZABLE = 0x00000002,
    B_NOT_H_RESIZABLE = 0x00000004,
    B_NOT_V_RESIZABLE = 0x00000008,
    B_AVOID_FRONT = 0x00000080,
    B_AVOID_FOCUS = 0x00002000,
    B_WILL_ACCEPT_FIRST_CLICK = 0x00000010,
    B_OUTLINE_RESIZE = 0x00001000,
    B_NO_WORKSPACE_ACTIVATION = 0x00000100,
    B_ASYNCHRONOUS_CONTROLS = 0x00080000,
    B_QUIT_ON_WINDOW_CLOSE = 0x00100000,
};

const uint32 B_CURRENT_WORKSPACE = 0;
const uint32 B_ALL_WORKSPACES = 0xffffffff;

// How a view's edges follow its parent's when the parent is resized. Four rules of four
// bits: top, left, bottom and right edge, each naming the parent edge it keeps its distance
// to.
enum : uint32
{
    kFollowRuleTop = 1,
    kFollowRuleLeft = 2,
    kFollowRuleBottom = 3,
    kFollowRuleRight = 4,
    kFollowRuleCenter = 5,
};
constexpr uint32 follow_rules(uint32 top, uint32 left, uint32 bottom, uint32 right)
{
    return (top << 12) | (left << 8) | (bottom << 4) | right;
}
enum : uint32
{
    B_FOLLOW_NONE = 0,
    B_FOLLOW_LEFT = follow_rules(0, kFollowRuleLeft, 0, kFollowRuleLeft),
    B_FOLLOW_RIGHT = follow_rules(0, kFollowRuleRight, 0, kFollowRuleRight),
    B_FOLLOW_LEFT_RIGHT = follow_rules(0, kFollowRuleLeft, 0, kFollowRuleRight),
    B_FOLLOW_H_CENTER = follow_rules(0, kFollowRuleCenter, 0, kFollowRuleCenter),
    B_FOLLOW_TOP = follow_rules(kFollowRuleTop, 0, kFollowRuleTop, 0),
    B_FOLLOW_BOTTOM = follow_rules(kFollowRuleBottom, 0, kFollowRuleBottom, 0),
    B_FOLLOW_TOP_BOTTOM = follow_rules(kFollowRuleTop, 0, kFollowRuleBottom, 0),
    B_FOLLOW_V_CENTER = follow_rules(kFollowRuleCenter, 0, kFollowRuleCenter, 0),
    B_FOLLOW_ALL_SIDES = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP_BOTTOM,
    B_FOLLOW_ALL = B_FOLLOW_ALL_SIDES,
};

// View flags.
enum : uint32
{
    B_FULL_UPDATE_ON_RESIZE = 0x80000000,
    B_WILL_DRAW = 0x20000000,
    B_PULSE_NEEDED = 0x10000000,
    B_NAVIGABLE_JUMP = 0x08000000,
    B_FRAME_EVENTS = 0x04000000,
    B_NAVIGABLE = 0x02000000,
    B_SUBPIXEL_PRECISE = 0x01000000,
    B_DRAW_ON_CHILDREN = 0x00800000,
};

// The one-byte codes of keys that type no character.
enum : uint8
{
    B_HOME = 0x01,
    B_END = 0x04,
    B_INSERT = 0x05,
    B_BACKSPACE = 0x08,
    B_TAB = 0x09,
    B_ENTER = 0x0a,
    B_RETURN = 0x0a,
    B_PAGE_UP = 0x0b,
    B_PAGE_DOWN = 0x0c,
    B_FUNCTION_KEY = 0x10,
    B_ESCAPE = 0x1b,
    B_LEFT_ARROW = 0x1c,
    B_RIGHT_ARROW = 0x1d,
    B_UP_ARROW = 0x1e,
    B_DOWN_ARROW = 0x1f,
    B_SPACE = 0x20,
    B_DELETE = 0x7f,
};

// The "modifiers" bits of a key-down message. The Command keys are the Alt keys and the
// Option keys the Windows keys.
enum : uint32
{
    B_SHIFT_KEY = 0x00000001,
    B_COMMAND_KEY = 0x00000002,
    B_CONTROL_KEY = 0x00000004,
    B_CAPS_LOCK = 0x00000008,
    B_SCROLL_LOCK = 0x00000010,
    B_NUM_LOCK = 0x00000020,
    B_OPTION_KEY = 0x00000040,
    B_MENU_KEY = 0x00000080,
    B_LEFT_SHIFT_KEY = 0x00000100,
    B_RIGHT_SHIFT_KEY = 0x00000200,
    B_LEFT_COMMAND_KEY = 0x00000400,
    B_RIGHT_COMMAND_KEY = 0x00000800,
    B_LEFT_CONTROL_KEY = 0x00001000,
    B_RIGHT_CONTROL_KEY = 0x00002000,
    B_LEFT_OPTION_KEY = 0x00004000,
    B_RIGHT_OPTION_KEY = 0x00008000,
};

enum border_style
{
    B_PLAIN_BORDER = 0,
    B_FANCY_BORDER = 1,
    B_NO_BORDER = 2,
};
