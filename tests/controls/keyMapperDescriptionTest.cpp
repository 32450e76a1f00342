#include "keyMapperTestSupport.h"

namespace {

struct DescriptionCase
{
    int key;
    const char* text;
};

// The platform's default layout is a US keyboard.
TEST_F(keyMapperTest, KeyDescription_NamesModifiersFixedKeysControlCodesAndCharacters)
{
    const DescriptionCase cases[] = {
        // Modifier keys, as the key map assigns them; the Control keys read "Alt".
        {0x3b, "Caps"},
        {0x0f, "Scroll"},
        {0x22, "Num"},
        {0x4b, "LShift"},
        {0x56, "RShift"},
        {0x5d, "LCmd"},
        {0x5f, "RCmd"},
        {0x5c, "LAlt"},
        {0x60, "RAlt"},
        {0x66, "LCtrl"},
        {0x67, "RCtrl"},
        {0x68, "Menu"},
        // Fixed key codes.
        {0x02, "F1"},
        {0x0a, "F9"},
        {0x0b, "F10"},
        {0x0d, "F12"},
        {0x0e, "Print"},
        {0x10, "Pause"},
        {0x23, "Num/"},
        {0x3a, "Num+"},
        {0x48, "Num4"},
        {0x37, "Num7"},
        {0x5b, "Num="},
        {0x64, "Num0"},
        {0x65, "Num."},
        // Keys that type control codes.
        {0x01, "ESC"},
        {0x1e, "BkSpc"},
        {0x1f, "Ins"},
        {0x20, "Home"},
        {0x21, "PgUp"},
        {0x26, "Tab"},
        {0x34, "Del"},
        {0x35, "End"},
        {0x36, "PgDn"},
        {0x47, "Enter"},
        {0x57, "Up"},
        {0x61, "Left"},
        {0x62, "Down"},
        {0x63, "Right"},
        {0x5e, "Space"},
        // Characters, unshifted.
        {0x3c, "a"},
        {0x28, "w"},
        {0x12, "1"},
        {0x45, ";"},
    };
    keyMapper mapper;
    for (const DescriptionCase& c : cases)
        EXPECT_STREQ(mapper.keyDescription(static_cast<unsigned char>(c.key)), c.text)
            << std::hex << c.key;
}

TEST_F(keyMapperTest, KeyDescription_KeyTypingNothing_FallsBackToItsCode)
{
    keyMapper mapper;
    EXPECT_STREQ(mapper.keyDescription(0x7f), "0x7f");
    EXPECT_STREQ(mapper.keyDescription(0x00), "0x00");
    // Beyond the 7-bit key codes there is no table entry to read.
    EXPECT_STREQ(mapper.keyDescription(0xc8), "0xc8");
}

TEST_F(keyMapperTest, KeyDescription_OtherLayout_UsesTheMappersOwnKeyMapCopy)
{
    keyMapper usLayout;
    set_key_character(0x3c, "q");
    set_key_character(0x13, "\xc3\xa9");
    keyMapper otherLayout;
    keyMapper copyAfterChange(usLayout);
    set_key_character(0x3c, "a");
    set_key_character(0x13, "2");

    EXPECT_STREQ(usLayout.keyDescription(0x3c), "a");
    EXPECT_STREQ(otherLayout.keyDescription(0x3c), "q");
    EXPECT_STREQ(otherLayout.keyDescription(0x13), "\xc3\xa9");
    EXPECT_STREQ(copyAfterChange.keyDescription(0x3c), "q");
    // Fixed names come before characters, whatever the layout types.
    EXPECT_STREQ(otherLayout.keyDescription(0x48), "Num4");
}

} // namespace
