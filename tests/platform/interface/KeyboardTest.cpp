/*
 * Drives the global keyboard state and key map through their setters and compares what comes back.
 * Presses go in through set_key_held and come out as bits in key_info: held keys alone, or for a
 * named KeyStateReader also the taps since its last look. Both states outlive a test, so
 * KeyboardReset lets the keys go and the layout test puts its changes back.
 */
#include "platform/interface/Keyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Bits run from the highest down: for 0x5e (94) the byte is 94 / 8 = 11 and the bit 7 - 6 = 1, a
// mask of 0x02.
bool isDown(const key_info& info, uint32 keyCode)
{
    return info.key_states[keyCode / 8] & (1 << (7 - keyCode % 8));
}

// Lists the held keys in ascending order, so tests can compare against a sorted list. It looks
// without naming a reader and therefore uses up nobody's taps.
std::vector<uint32> keysDown()
{
    key_info info;
    EXPECT_EQ(get_key_info(&info), B_OK);
    std::vector<uint32> down;
    for (uint32 key = 0; key < 128; key++) {
        if (isDown(info, key))
            down.push_back(key);
    }
    return down;
}

// The key map as the game reads it, freed when done.
class KeyMapCopy
{
public:
    KeyMapCopy() { get_key_map(&mMap, &mChars); }
    // get_key_map allocates both blocks and leaves them to the caller, who releases them with
    // free.
    ~KeyMapCopy()
    {
        std::free(mMap);
        std::free(mChars);
    }

    const key_map& map() const { return *mMap; }
    // The map holds an offset into mChars, where a length byte comes before the character's bytes
    // and no NUL ends them: "q" is 1, 'q'. A length of 0 gives an empty string. Going through
    // uint8 keeps a large length from turning negative.
    std::string characterOf(uint32 keyCode) const
    {
        const char* entry = mChars + mMap->normal_map[keyCode];
        return std::string(entry + 1, size_t(uint8(entry[0])));
    }

private:
    key_map* mMap = nullptr;
    char* mChars = nullptr;
};

// Lets go of the keys when the test's scope ends, which also covers a test left early by a failed
// ASSERT.
struct KeyboardReset
{
    ~KeyboardReset() { release_all_keys(); }
};

} // namespace

TEST(KeyInfo, KeysHeldAndReleased_SetAndClearTheirBitsInChartOrder)
{
    KeyboardReset reset;
    // The bit of code k is 7 - k % 8 of byte k / 8: Escape (1) is 0x40 of byte 0.
    key_info info;
    set_key_held(0x01, true);
    get_key_info(&info);
    EXPECT_EQ(info.key_states[0], 0x40);

    const std::vector<uint32> keys = {0x00, 0x07, 0x08, 0x5e, 0x61, 0x7f};
    for (uint32 key : keys)
        set_key_held(key, true);
    set_key_held(0x80, true); // beyond the chart
    set_key_held(0xffffffff, true);
    // 0x01 is still held from the step above, and the two codes beyond the chart must not show up
    // as some other key.
    EXPECT_EQ(keysDown(), (std::vector<uint32>{0x00, 0x01, 0x07, 0x08, 0x5e, 0x61, 0x7f}));

    set_key_held(0x01, false);
    set_key_held(0x5e, false);
    // Releasing a key that is already up must change nothing.
    set_key_held(0x5e, false);
    EXPECT_EQ(keysDown(), (std::vector<uint32>{0x00, 0x07, 0x08, 0x61, 0x7f}));

    release_all_keys();
    EXPECT_TRUE(keysDown().empty());
    EXPECT_EQ(get_key_info(nullptr), B_BAD_VALUE);
}

TEST(KeyMap, ModifierKeys_AreThoseOfTheKeyChart)
{
    KeyMapCopy copy;
    const key_map& map = copy.map();
    EXPECT_EQ(map.caps_key, 0x3bu);
    EXPECT_EQ(map.scroll_key, 0x0fu);
    EXPECT_EQ(map.num_key, 0x22u);
    EXPECT_EQ(map.left_shift_key, 0x4bu);
    EXPECT_EQ(map.right_shift_key, 0x56u);
    EXPECT_EQ(map.left_command_key, 0x5du);
    EXPECT_EQ(map.right_command_key, 0x5fu);
    EXPECT_EQ(map.left_control_key, 0x5cu);
    EXPECT_EQ(map.right_control_key, 0x60u);
    EXPECT_EQ(map.left_option_key, 0x66u);
    EXPECT_EQ(map.right_option_key, 0x67u);
    EXPECT_EQ(map.menu_key, 0x68u);
}

TEST(KeyMap, UnshiftedCharacters_ControlCodesForNonTypingKeysAndAUsLayoutForTheRest)
{
    struct Case
    {
        uint32 keyCode;
        std::string character;
    };
    // The rows with an empty string are modifier and lock keys, plus the codes 0x00 and 0x7f,
    // which type nothing.
    const Case cases[] = {
        {0x20, "\x01"}, {0x35, "\x04"}, {0x1f, "\x05"}, {0x1e, "\x08"}, {0x26, "\t"},
        {0x47, "\n"},   {0x5b, "\n"},   {0x21, "\x0b"}, {0x36, "\x0c"}, {0x02, "\x10"},
        {0x0d, "\x10"}, {0x01, "\x1b"}, {0x61, "\x1c"}, {0x63, "\x1d"}, {0x57, "\x1e"},
        {0x62, "\x1f"}, {0x5e, " "},    {0x34, "\x7f"}, {0x27, "q"},    {0x3c, "a"},
        {0x52, "m"},    {0x12, "1"},    {0x1b, "0"},    {0x11, "`"},    {0x33, "\\"},
        {0x46, "'"},    {0x55, "/"},    {0x37, "7"},    {0x64, "0"},    {0x3a, "+"},
        {0x4b, ""},     {0x3b, ""},     {0x5c, ""},     {0x5d, ""},     {0x22, ""},
        {0x66, ""},     {0x00, ""},     {0x7f, ""},
    };
    KeyMapCopy copy;
    for (const Case& c : cases)
        EXPECT_EQ(copy.characterOf(c.keyCode), c.character) << "key 0x" << std::hex << c.keyCode;
}

TEST(KeyMap, LayoutInstalled_ChangesTypingKeysOnly_AndEachCopyIsTheCallers)
{
    set_key_character(0x27, "\xc3\xa9");          // é on the Q key
    set_key_character(0x3c, nullptr);             // the A key types nothing
    set_key_character(0x4c, "\xf0\x9f\x98\x80z"); // five bytes: refused
    set_key_character(0x61, "x");                 // cursor Left keeps its code
    set_key_character(0x200, "x");

    KeyMapCopy changed;
    EXPECT_EQ(changed.characterOf(0x27), "\xc3\xa9");
    EXPECT_EQ(changed.characterOf(0x3c), "");
    EXPECT_EQ(changed.characterOf(0x4c), "z");
    EXPECT_EQ(changed.characterOf(0x61), "\x1c");

    // The layout is global, so both altered keys get their letters back for later tests.
    set_key_character(0x27, "q");
    set_key_character(0x3c, "a");
    KeyMapCopy restored;
    EXPECT_EQ(restored.characterOf(0x27), "q");
    // The earlier copy has memory of its own, so restoring the layout does not reach it.
    EXPECT_EQ(changed.characterOf(0x27), "\xc3\xa9");
}

namespace {

// One step of a tap-latch script: a key goes down or up, a reader looks (and should or
// should not find the key down) or forgets its taps, or every key is let go.
struct KeyStep
{
    // Look asks on behalf of a reader and uses up that reader's tap; LookAtHeldOnly asks without
    // one and leaves the taps alone.
    enum Kind
    {
        Press,
        Release,
        Look,
        LookAtHeldOnly,
        Forget,
        ReleaseAll
    } kind;
    // Only Look and Forget use the reader.
    KeyStateReader reader;
    // Only the two kinds of look compare against this.
    bool expectDown;
};

const KeyStateReader kDriver = KeyStateReader::Simulation;
const KeyStateReader kViews = KeyStateReader::GameViews;
const KeyStateReader kCapture = KeyStateReader::KeyCapture;

// The reader and the expectation are fillers here, since a Press step reads neither.
KeyStep press()
{
    return {KeyStep::Press, kDriver, false};
}
KeyStep release()
{
    return {KeyStep::Release, kDriver, false};
}
KeyStep look(KeyStateReader reader, bool down)
{
    return {KeyStep::Look, reader, down};
}

struct TapCase
{
    const char* name;
    std::vector<KeyStep> steps;
};

} // namespace

// A press of a key that was up is latched once for each reader. A reader's look shows the key if
// it is held or latched for that reader, then clears that latch only. So press, release, look,
// look gives down and then up for one reader, while another reader's first look still gives down.
// Forgetting clears one reader's latch but not a held key; letting all keys go clears the latches
// too.
TEST(KeyInfo, TapLatch_AKeyPressedSinceAReadersLastLookShowsOnceToThatReader)
{
    KeyboardReset reset;
    const uint32 key = 0x42;
    const TapCase cases[] = {
        {"a tap between two looks shows at the next look only",
         {press(), release(), look(kDriver, true), look(kDriver, false)}},
        {"each reader sees the tap once, whatever the others did",
         {press(), release(), look(kDriver, true), look(kDriver, false), look(kViews, true),
          look(kCapture, true), look(kViews, false), look(kCapture, false)}},
        {"a held key shows at every look and goes with its release",
         {press(), look(kDriver, true), look(kDriver, true), release(), look(kDriver, false)}},
        {"a key let go after a look does not show again",
         {press(), look(kViews, true), release(), look(kViews, false)}},
        {"two taps between two looks show once",
         {press(), release(), press(), release(), look(kDriver, true), look(kDriver, false)}},
        {"a tap in each period shows in each",
         {press(), release(), look(kDriver, true), press(), release(), look(kDriver, true),
          look(kDriver, false)}},
        {"a repeat of a held key is no new press",
         {press(), look(kDriver, true), press(), release(), look(kDriver, false)}},
        {"the held keys alone neither show a tap nor take it from a reader",
         {press(), release(), {KeyStep::LookAtHeldOnly, kDriver, false}, look(kDriver, true)}},
        {"a reader told to forget its taps loses only its own, and no held key",
         {press(),
          release(),
          press(),
          {KeyStep::Forget, kViews, false},
          look(kViews, true),
          release(),
          look(kViews, false),
          look(kDriver, true)}},
        {"a forgotten tap does not show",
         {press(),
          release(),
          {KeyStep::Forget, kCapture, false},
          look(kCapture, false),
          look(kViews, true)}},
        {"letting every key go forgets the taps",
         {press(),
          release(),
          {KeyStep::ReleaseAll, kDriver, false},
          look(kDriver, false),
          look(kCapture, false)}},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripts share one key, so each has to start without held keys or taps left over from the
        // one before.
        release_all_keys();
        int stepNumber = 0;
        for (const KeyStep& step : c.steps) {
            // Puts the step's index, counted from 0, into any failure message.
            SCOPED_TRACE(stepNumber++);
            // Starts from zeroes in every step, so bits from an earlier look cannot satisfy this
            // one.
            key_info info = {};
            switch (step.kind) {
            case KeyStep::Press:
                set_key_held(key, true);
                break;
            case KeyStep::Release:
                set_key_held(key, false);
                break;
            case KeyStep::ReleaseAll:
                release_all_keys();
                break;
            case KeyStep::Forget:
                forget_key_taps(step.reader);
                break;
            case KeyStep::Look:
                ASSERT_EQ(B_OK, get_key_info(&info, step.reader));
                EXPECT_EQ(step.expectDown, isDown(info, key));
                break;
            case KeyStep::LookAtHeldOnly:
                ASSERT_EQ(B_OK, get_key_info(&info));
                EXPECT_EQ(step.expectDown, isDown(info, key));
                break;
            }
        }
    }
    EXPECT_EQ(B_BAD_VALUE, get_key_info(nullptr, kDriver));
}
