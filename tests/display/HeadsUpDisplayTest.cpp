// The heads-up display and the help overlay of a game view, drawn over arena copies into an
// off-screen context and read back as a player would read them: the texts in the game's
// font, the shield bar, and what the window's fixed keys do to them.
#include "ArenaBuilder.h"
#include "FontText.h"
#include "MessageFields.h"
#include "OffscreenGL.h"
#include "RecordingApplication.h"

#include "controls/commandTable.h"
#include "controls/keyMapper.h"
#include "display/fixedKeys.h"
#include "display/zuffView.h"
#include "graphics/BitmapFont.h"
#include "platform/interface/Gamepad.h"
#include "platform/interface/Keyboard.h"
#include "protocol/MessageCodes.h"
#include "world/NewGame.h"
#include "world/ringMaster.h"
#include "world/ship.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const uint32_t kDisplayText = 0xffff00;
const uint32_t kLostText = 0xff4c4c;
const uint32_t kHelpText = 0xffffff;
const uint32_t kHelpKey = 0x00ffff;
const uint32_t kPausedText = 0xffffff;
const uint32_t kNoticeText = 0xffffff;
const uint32_t kHintText = 0x999999;
const uint32_t kBarFill = 0x3399ff;
const int kBarInside = 58; // the bar's width inside its frame, in pixels

const int32 kKeyH = 0x41;
const int32 kKeyN = 0x51;
const int32 kKeyP = 0x30;
const int32 kKeyF1 = 0x02;
const int32 kKeyF11 = 0x0c;
const int32 kKeyEscape = 0x01;
const int32 kKeyLeftBracket = 0x31;
const int32 kKeyRightBracket = 0x32;
const char kFunctionKeyByte[] = "\x10";

class HeadsUpDisplayTest : public ::testing::Test
{
protected:
    HeadsUpDisplayTest() : mGL(360, 360) { newArena(); }
    ~HeadsUpDisplayTest() override { delete mArena; }

    void SetUp() override
    {
        ASSERT_TRUE(mGL.isCurrent());
        release_all_keys();
        mKeys.setDefaults();
        mView = std::make_unique<zuffView>(BRect(0, 0, 359, 359), "zuffView", B_FOLLOW_ALL, nullptr,
                                           &mKeys);
        mView->setUpGL(BRect(0, 0, 359, 359));
        mView->resizeViewport(359, 359);
    }

    void newArena()
    {
        delete mArena;
        mArena = nullptr;
        mArena = new ringMaster(&mArena);
        mShip = putShipAtCentre(*mArena, &mArena);
    }

    void loseTheShip()
    {
        mArena->deleteObject(mShip);
        mArena->flushObjects();
        mShip = nullptr;
    }

    // One frame of the arena as the window draws it, read back.
    FontPicture frame()
    {
        mView->drawFrame(*mArena);
        mView->drawHud(*mArena);
        return {mGL.width(), mGL.height(), mGL.topDownPixels()};
    }

    static int countOf(const FontPicture& picture, uint32_t colour)
    {
        int count = 0;
        for (uint32_t pixel : picture.pixels)
            count += pixel == colour ? 1 : 0;
        return count;
    }

    OffscreenGL mGL;
    ringMaster* mArena = nullptr;
    ship* mShip = nullptr;
    keyMapper mKeys;
    ApplicationThread mApp;
    std::unique_ptr<zuffView> mView;
};

TEST_F(HeadsUpDisplayTest, ArenaCopy_ShowsItsScoreWaveAndTheShipsShields)
{
    struct Case
    {
        float score;
        int32 level;
        float shieldsLeft;
        const char* scoreText;
        const char* waveText;
    };
    const Case cases[] = {
        {0, 1, 10, "Score 0", "Wave 1"}, // before the first tick
        {0, 2, 10, "Score 0", "Wave 1"}, // the first wave
        {42.6f, 5, 5, "Score 43", "Wave 4"}, {1234, 12, 2.5f, "Score 1234", "Wave 11"},
        {7, 3, 0, "Score 7", "Wave 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scoreText);
        mArena->iGlfScore = c.score;
        mArena->iILevel = c.level;
        mShip->iGlfShieldsLeft = c.shieldsLeft;

        FontPicture picture = frame();

        EXPECT_TRUE(findText(picture, c.scoreText, kDisplayText).found());
        EXPECT_TRUE(findText(picture, "Shields", kDisplayText).found());
        EXPECT_TRUE(findText(picture, c.waveText, kDisplayText).found());
        EXPECT_FALSE(findText(picture, "Ship lost", kLostText).found());
        int filled = countOf(picture, kBarFill) / 5;
        EXPECT_NEAR(c.shieldsLeft / 10 * kBarInside, filled, 1);
    }
}

TEST_F(HeadsUpDisplayTest, ShipBurst_ShowsLostNoticeEmptyShieldsAndTheWaveItReached)
{
    mArena->iILevel = 5;
    mShip->iGlfShieldsLeft = 2.5f; // the last copy with the ship: a quarter left
    frame();
    loseTheShip();

    for (int32 level : {5, 6, 40}) {
        SCOPED_TRACE(level);
        mArena->iILevel = level;
        FontPicture picture = frame();
        EXPECT_TRUE(
            findText(picture, "Ship lost \u2014 press N or click New Game", kLostText).found());
        EXPECT_TRUE(findText(picture, "Wave 4", kDisplayText).found());
        EXPECT_EQ(countOf(picture, kBarFill), 0) << "the bar is empty, as the panel's is";
    }

    newArena();
    FontPicture picture = frame();
    EXPECT_FALSE(findText(picture, "Ship lost", kLostText).found());
    EXPECT_TRUE(findText(picture, "Wave 1", kDisplayText).found());
    EXPECT_NEAR(countOf(picture, kBarFill) / 5, kBarInside, 1);
}

TEST_F(HeadsUpDisplayTest, FrameRateDisplay_ShownOnlyWhileTheWindowMeasures)
{
    EXPECT_FALSE(findText(frame(), "frames/s", kDisplayText).found());
    mView->showFrameRate(true, -1);
    EXPECT_TRUE(findText(frame(), "? frames/s", kDisplayText).found());
    mView->showFrameRate(true, 29.4f);
    EXPECT_TRUE(findText(frame(), "29 frames/s", kDisplayText).found());
    mView->showFrameRate(false, 29.4f);
    EXPECT_FALSE(findText(frame(), "frames/s", kDisplayText).found());
}

TEST_F(HeadsUpDisplayTest, FixedKeys_ActByKeyCodeWhileNoCommandHasTheKey)
{
    // The H key hides and shows the display.
    mView->keyDown("h", 1, kKeyH);
    FontPicture hidden = frame();
    EXPECT_FALSE(findText(hidden, "Score 0", kDisplayText).found());
    EXPECT_EQ(0, countOf(hidden, kBarFill));
    mView->keyDown("h", 1, kKeyH, true); // auto-repeat of the held key
    EXPECT_FALSE(findText(frame(), "Score 0", kDisplayText).found());
    mView->keyDown("h", 1, kKeyH);
    EXPECT_TRUE(findText(frame(), "Score 0", kDisplayText).found());
    // A lower-case h typed without its key, as text from an input method, is no key.
    mView->keyDown("h", 1, 0);
    EXPECT_TRUE(findText(frame(), "Score 0", kDisplayText).found());

    // F11 sends the same byte as F1, and only F1 opens the help.
    mView->keyDown(kFunctionKeyByte, 1, kKeyF11);
    EXPECT_FALSE(findText(frame(), "Pivoting Left", kHelpText).found());
    mView->keyDown(kFunctionKeyByte, 1, kKeyF1);
    EXPECT_TRUE(findText(frame(), "Pivoting Left", kHelpText).found());
    mView->keyDown("\x1b", 1, kKeyEscape);
    EXPECT_FALSE(findText(frame(), "Pivoting Left", kHelpText).found());
    mView->keyDown(kFunctionKeyByte, 1, kKeyF1);
    mView->keyDown(kFunctionKeyByte, 1, kKeyF1);
    EXPECT_FALSE(findText(frame(), "Pivoting Left", kHelpText).found());

    mView->keyDown("n", 1, kKeyN);
    mView->keyDown("n", 1, kKeyN, true);
    mView->keyDown("p", 1, kKeyP);
    mView->keyDown("p", 1, kKeyP, true);
    mView->keyDown("]", 1, kKeyRightBracket);
    mView->keyDown("]", 1, kKeyRightBracket, true);
    mView->keyDown("[", 1, kKeyLeftBracket);
    mApp.sync();
    EXPECT_EQ(1, mApp.log().count(kMsgNewGame));
    EXPECT_EQ(1, mApp.log().count(kMsgTogglePause));
    std::vector<BMessage> speeds = mApp.log().with(kMsgReplaySpeed);
    ASSERT_EQ(2u, speeds.size());
    EXPECT_TRUE(boolField(speeds[0], "faster", false));
    EXPECT_FALSE(boolField(speeds[1], "faster", true));
}

TEST_F(HeadsUpDisplayTest, GamepadStart_PausesOrResumesFromTheWindowWithTheKeyboardOnly)
{
    struct Look
    {
        bool pressedBefore; // Start pressed and let go since the last look
        bool windowActive;
        int togglesAfter; // pause requests sent so far
    };
    const Look looks[] = {
        {true, true, 0},  // the first look only learns the count
        {true, true, 1},  // pauses
        {false, true, 1}, // nothing new
        {true, false, 1}, // another window has the keyboard: used up here
        {false, true, 1}, //   and not acted on later
        {true, true, 2},  // resumes
    };
    set_gamepad_connected(true);
    for (const Look& look : looks) {
        if (look.pressedBefore) {
            set_gamepad_button(B_GAMEPAD_START, true);
            set_gamepad_button(B_GAMEPAD_START, false);
        }
        mView->pollGamepad(look.windowActive);
        mApp.sync();
        EXPECT_EQ(look.togglesAfter, mApp.log().count(kMsgTogglePause));
    }
    set_gamepad_connected(false);
}

TEST_F(HeadsUpDisplayTest, Paused_ShownOverTheArenaEvenWithTheDisplayHidden_NotOverTheHelp)
{
    EXPECT_FALSE(findText(frame(), "Paused", kPausedText).found());
    mView->setPaused(true);
    EXPECT_TRUE(findText(frame(), "Paused", kPausedText).found());
    mView->keyDown("h", 1, kKeyH);
    EXPECT_TRUE(findText(frame(), "Paused", kPausedText).found());
    mView->keyDown(kFunctionKeyByte, 1, kKeyF1);
    FontPicture help = frame();
    EXPECT_TRUE(findText(help, "Pause/resume the game", kHelpText).found());
    EXPECT_FALSE(findText(help, "Paused", kPausedText).found());
    mView->keyDown("\x1b", 1, kKeyEscape);
    mView->setPaused(false);
    EXPECT_FALSE(findText(frame(), "Paused", kPausedText).found());
}

TEST_F(HeadsUpDisplayTest, ReplayState_MarksTheReplayEvenWithTheDisplayHidden_NothingInALiveGame)
{
    const std::string parted = "The replay parted from its recording at tick ";
    struct Case
    {
        int32 speed;
        bool ended;
        int32 parted;
        bool displayShown;
        const char* mark; // null: no mark at all
    };
    const Case cases[] = {
        {0, true, 12, true, nullptr}, // a live game shows none of it
        {1, false, -1, true, "Replay x1"},
        {2, false, 340, true, "Replay x2"}, // parted while still playing
        {8, true, -1, false, "Replay x8"},
        {4, true, 0, true, "Replay x4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        mView->iHud.iBShown = c.displayShown;
        mView->setReplayState(c.speed, c.ended, c.parted);

        FontPicture picture = frame();

        bool replay = c.mark != nullptr;
        EXPECT_EQ(replay, findText(picture, "Replay x", kDisplayText).found());
        if (replay) {
            EXPECT_TRUE(findText(picture, c.mark, kDisplayText).found());
        }
        EXPECT_EQ(
            replay && c.ended,
            findText(picture, "Replay ended \u2014 press N for a new game", kNoticeText).found());
        EXPECT_EQ(replay && c.parted >= 0,
                  findText(picture, parted + std::to_string(c.parted), kHintText).found());
        EXPECT_EQ(c.displayShown, findText(picture, "Score 0", kDisplayText).found());
    }

    // Not over the help, like "Paused".
    mView->iHud.iBShown = true;
    mView->keyDown(kFunctionKeyByte, 1, kKeyF1);
    FontPicture help = frame();
    EXPECT_FALSE(findText(help, "Replay x4", kDisplayText).found());
    EXPECT_FALSE(findText(help, "Replay ended", kNoticeText).found());
}

// A game played together lists every player with their score in their colour, shows its
// own player's score as the score, and the round's notices below the middle for as long as
// each holds, cut into lines that fit the window.
TEST_F(HeadsUpDisplayTest, TogetherRound_ListsThePlayersAndSaysWhatTheRoundIsAt)
{
    delete mArena;
    mArena = newTogetherArena(&mArena, 0, 3, 1);
    mArena->iGlfPlayerScore[0] = 12;
    mArena->iGlfPlayerScore[1] = 30;
    mArena->iGlfPlayerScore[2] = 5;
    mArena->iGlfScore = 47;
    const std::string refused =
        "Another version: the host has 1.2 (world 1), this game 0.9 (world 1)";
    BMessage round(kMsgTogetherDisplay);
    for (const char* name : {"Ada", "Bob", "Cy"})
        round.AddString("names", name);
    round.AddInt32("local", 1);
    const struct
    {
        const char* text;
        int64 until;
    } notices[] = {{"Waiting for Cy", 0},
                   {"Ada left", system_time() + 60000000},
                   {"Ada joined", 1}, // long gone
                   {refused.c_str(), 0}};
    for (const auto& notice : notices) {
        round.AddString("notice", notice.text);
        round.AddInt64("until", notice.until);
    }
    mView->setTogether(round);

    FontPicture picture = frame();
    EXPECT_TRUE(findText(picture, "Score 30", kDisplayText).found()) << "the own player's";
    EXPECT_TRUE(findText(picture, "Ada  12", 0x33d9ff).found());
    EXPECT_TRUE(findText(picture, "Bob  30", 0xbfff80).found()) << "as the own ship is drawn";
    EXPECT_TRUE(findText(picture, "Cy  5", 0xffffff).found());
    EXPECT_TRUE(findText(picture, "Waiting for Cy", kNoticeText).found());
    EXPECT_TRUE(findText(picture, "Ada left", kNoticeText).found());
    EXPECT_FALSE(findText(picture, "Ada joined", kNoticeText).found());
    // Wider than the window, the refusal goes on on the next line, cut where a word ends.
    EXPECT_FALSE(findText(picture, refused, kNoticeText).found());
    TextPlace first =
        findText(picture, "Another version: the host has 1.2 (world 1), this game", kNoticeText);
    ASSERT_TRUE(first.found());
    FontPicture below{
        picture.width, picture.height - first.top - 1,
        std::vector<uint32_t>(picture.pixels.begin() + (first.top + 1) * picture.width,
                              picture.pixels.end())};
    EXPECT_TRUE(findText(below, "(world 1)", kNoticeText).found());

    // The own ship bursts: the round's notices, not the hint of a game alone, say what next.
    for (int32 i = 0; i < mArena->iBlObjects.CountItems(); i++) {
        gameObject* object = static_cast<gameObject*>(mArena->iBlObjects.ItemAt(i));
        if (object == mArena->iGoInput)
            mArena->deleteObject(object);
    }
    mArena->flushObjects();
    picture = frame();
    EXPECT_TRUE(findText(picture, "Ship lost", kLostText).found());
    EXPECT_FALSE(findText(picture, "press N", kLostText).found());

    // A game alone again: no list, whatever was told last.
    newArena();
    picture = frame();
    EXPECT_FALSE(findText(picture, "Ada", 0x33d9ff).found());
    EXPECT_TRUE(findText(picture, "Score 0", kDisplayText).found());
}

TEST_F(HeadsUpDisplayTest, Help_FitsANewWindowToItsLastLine)
{
    mView->resizeViewport(350, 350); // a new window's view, 351 pixels each way
    mView->keyDown(kFunctionKeyByte, 1, kKeyF1);
    FontPicture picture = frame();
    EXPECT_TRUE(findText(picture, "Global view on/off", kHelpText).found());
    EXPECT_TRUE(findText(picture, "Keys", 0xffff00).found());
}

// One row of the help as a player reads it: its name, over as many lines as it takes, and
// its key.
struct HelpRowRead
{
    std::string name;
    std::string key;
    bool operator==(const HelpRowRead& other) const
    {
        return name == other.name && key == other.key;
    }
};

std::ostream& operator<<(std::ostream& out, const HelpRowRead& row)
{
    return out << "\"" << row.name << "\" " << row.key;
}

// The rows of the help on a picture: the lines of names that begin at the help's margin,
// each row ending on the line that has a key.
std::vector<HelpRowRead> readHelpRows(const FontPicture& picture)
{
    const int kHelpMargin = 6;
    std::vector<HelpRowRead> rows;
    std::string name;
    for (int top = 0; top + BitmapFont::kCellHeight <= picture.height; top++) {
        std::string line = readText(picture, kHelpText, kHelpMargin, top);
        if (line.size() < 3)
            continue;
        name += (name.empty() ? "" : " ") + line;
        for (int left = kHelpMargin + BitmapFont::kCellWidth; left < picture.width; left++) {
            std::string key = readText(picture, kHelpKey, left, top);
            if (!key.empty()) {
                rows.push_back({name, key});
                name.clear();
                break;
            }
        }
        top += BitmapFont::kCellHeight - 2; // the next line lies a line further down
    }
    return rows;
}

TEST_F(HeadsUpDisplayTest, Help_InA250PixelWindow_ShowsEveryRowWholeWithItsKeyOverItsPages)
{
    mKeys.mapKey(static_cast<char>(kKeyH), 'F'); // H fires: its window key is marked off
    keyMapper names(mKeys);
    std::vector<HelpRowRead> expected;
    for (const commandEntry& entry : kCommandTable) {
        char key = names.commandKey(entry.command);
        std::string name =
            entry.group[0] == '\0' ? entry.label : std::string(entry.group) + " " + entry.label;
        expected.push_back(
            {name, key == 0 ? "-" : names.keyDescription(static_cast<unsigned char>(key))});
    }
    for (int32 i = 0; i < kFixedKeyCount; i++) {
        const fixedKey& fixed = kFixedKeys[i];
        std::string name = fixed.action;
        // The mark stands beside the key's description, which stays.
        if (mKeys.keyCommand(fixed.keyCode) != 0)
            name += " (off: a command has the key)";
        expected.push_back({name, fixed.keyName});
    }
    expected.push_back({"Another game window", "+"});
    expected.push_back({"Global view on/off", "="});

    mView->resizeViewport(249, 249);
    mView->keyDown(kFunctionKeyByte, 1, kKeyF1);
    std::vector<HelpRowRead> read;
    int pages = 0;
    // F1 turns the pages, and hides the help after the last.
    for (FontPicture picture = frame(); findText(picture, "Page ", kHintText).found();
         picture = frame()) {
        pages++;
        SCOPED_TRACE(pages);
        ASSERT_LE(pages, 5) << "the help never ends";
        std::vector<HelpRowRead> rows = readHelpRows(picture);
        EXPECT_FALSE(rows.empty());
        read.insert(read.end(), rows.begin(), rows.end());
        mView->keyDown(kFunctionKeyByte, 1, kKeyF1);
    }
    EXPECT_GE(pages, 2) << "the help does not fit 250 pixels on one page";
    EXPECT_EQ(expected, read);
    EXPECT_FALSE(mView->iHud.iBHelpShown);
    EXPECT_TRUE(findText(frame(), "Score 0", kDisplayText).found());
}

TEST_F(HeadsUpDisplayTest, KeyMapGivingAFixedKeyToACommand_Wins)
{
    struct Case
    {
        int32 keyCode;
        const char* bytes;
    };
    const Case cases[] = {{kKeyH, "h"},           {kKeyN, "n"},
                          {kKeyP, "p"},           {kKeyF1, kFunctionKeyByte},
                          {kKeyLeftBracket, "["}, {kKeyRightBracket, "]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyCode);
        mKeys.setDefaults();
        mKeys.mapKey(static_cast<char>(c.keyCode), '4'); // Pivoting Left
        mView->iHud.iBShown = true;
        mView->iHud.iBHelpShown = false;

        mView->keyDown(c.bytes, 1, c.keyCode);

        FontPicture picture = frame();
        EXPECT_TRUE(findText(picture, "Score 0", kDisplayText).found());
        EXPECT_FALSE(findText(picture, "Pivoting Left", kHelpText).found());
    }
    mApp.sync();
    EXPECT_EQ(0, mApp.log().count(kMsgNewGame));
    EXPECT_EQ(0, mApp.log().count(kMsgTogglePause));
    EXPECT_EQ(0, mApp.log().count(kMsgReplaySpeed));
}

TEST_F(HeadsUpDisplayTest, Help_ListsTheLiveMapsKeysAndWhichFixedKeysAreInForce)
{
    mKeys.mapKey(static_cast<char>(kKeyH), 'F'); // Shooting Fire on H
    mKeys.removeCommand('5');                    // Pivoting Up on no key
    mView->keyDown(kFunctionKeyByte, 1, kKeyF1);
    FontPicture picture = frame();

    keyMapper names(mKeys);
    struct Row
    {
        const char* name;
        std::string key;
    };
    const Row rows[] = {
        {"Pivoting Left", names.keyDescription(0x48)},
        {"Shooting Fire", names.keyDescription(static_cast<unsigned char>(kKeyH))},
        {"Pivoting Up", "-"},
        {"Window Point of View CounterClockWise", names.keyDescription(0x2d)},
        {"Show/Hide FrameRate", names.keyDescription(0x2a)},
        {"(off: a command has the key)", "H"},
        {"New game", "N"},
        {"Replay slower", "["},
        {"Replay faster", "]"},
        {"Show/hide this help", "F1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TextPlace name = findText(picture, row.name, kHelpText);
        ASSERT_TRUE(name.found());
        if (row.key.empty())
            continue; // a key that names itself with nothing the font shows
        TextPlace key = findText(picture, row.key, kHelpKey);
        bool onTheLine = false;
        // The same name can stand on several lines; the key must be on this one.
        for (int left = name.left; left < picture.width && !onTheLine; left++)
            onTheLine = textAt(picture, row.key, kHelpKey, left, name.top);
        EXPECT_TRUE(key.found());
        EXPECT_TRUE(onTheLine);
    }
    // The display stays under the help, hidden until the help goes.
    EXPECT_FALSE(findText(picture, "Score 0", kDisplayText).found());

    // The map's H key fires now, so Escape is the way out.
    mView->keyDown("h", 1, kKeyH);
    mView->keyDown("\x1b", 1, kKeyEscape);
    EXPECT_TRUE(findText(frame(), "Score 0", kDisplayText).found());
}

TEST_F(HeadsUpDisplayTest, NewKeyMapWhileHelpShown_ListsTheNewKeys)
{
    mView->keyDown(kFunctionKeyByte, 1, kKeyF1);
    keyMapper replacement(mKeys);
    replacement.mapKey(0x37, '4'); // Pivoting Left moves to keypad 7
    BMessage message(kMsgKeyMap);
    message.AddPointer("keyMapper", &replacement);

    mView->newKeyMapper(&message);

    FontPicture picture = frame();
    TextPlace row = findText(picture, "Pivoting Left", kHelpText);
    ASSERT_TRUE(row.found());
    bool num7 = false;
    for (int left = row.left; left < picture.width && !num7; left++)
        num7 = textAt(picture, "Num7", kHelpKey, left, row.top);
    EXPECT_TRUE(num7);
    mView->iKmKeyMapper = &mKeys;
}

} // namespace
