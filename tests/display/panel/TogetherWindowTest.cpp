// The Play Together window: what the application tells it to show, and what its buttons and
// its list of found games ask of the application, with the fields as the player left them.
#include "PanelTestSupport.h"
#include "XServer.h"

#include "display/togetherWindow.h"
#include "platform/interface/Button.h"
#include "platform/interface/ListView.h"
#include "platform/interface/TextControl.h"
#include "platform/interface/TextView.h"
#include "protocol/MessageCodes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

const char* const kTitle = "Play Together";
const int32 kDefaultPort = 5501;

// Places in the window's content area, as it lays them out.
const BPoint kHostButton(420, 72);
const BPoint kJoinButton(420, 142);
const BPoint kLookAgain(70, 276);
const BPoint kStartRound(410, 418);
// The found games' list: its top, and the height of a row.
const BPoint kFirstGame(120, 188);
const float kGameRowHeight = 17;

class TogetherWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWindow = new togetherWindow("Ada", kDefaultPort);
        mWindow->Show();
        ASSERT_TRUE(eventually([&] { return xserver::findWindowFrame(kTitle, &mFrame); }));
    }
    void TearDown() override { quitWindow(mWindow); }

    void click(BPoint at)
    {
        ASSERT_TRUE(xserver::xdotool(
            "mousemove --sync " + std::to_string(static_cast<int>(mFrame.left + at.x)) + " " +
            std::to_string(static_cast<int>(mFrame.top + at.y)) + " sleep 0.2 click 1"));
    }

    // The text of a text control or text view, read under the window's lock.
    std::string text(const char* name)
    {
        std::string shown;
        if (!mWindow->Lock())
            return shown;
        if (BTextControl* field = dynamic_cast<BTextControl*>(mWindow->FindView(name)))
            shown = field->Text();
        else if (BTextView* view = dynamic_cast<BTextView*>(mWindow->FindView(name)))
            shown = view->Text();
        mWindow->Unlock();
        return shown;
    }

    std::vector<std::string> rows(const char* name)
    {
        std::vector<std::string> items;
        if (!mWindow->Lock())
            return items;
        if (BListView* list = dynamic_cast<BListView*>(mWindow->FindView(name))) {
            for (int32 i = 0; i < list->CountItems(); i++)
                items.push_back(list->ItemAt(i));
        }
        mWindow->Unlock();
        return items;
    }

    // "on" or "off" for each of Host, Join and Start Round.
    std::string buttons()
    {
        std::string states;
        if (!mWindow->Lock())
            return states;
        for (const char* name : {"BtHost", "BtJoin", "BtStartRound"}) {
            BButton* button = dynamic_cast<BButton*>(mWindow->FindView(name));
            states += std::string(states.empty() ? "" : " ") +
                      (button != nullptr && button->IsEnabled() ? "on" : "off");
        }
        mWindow->Unlock();
        return states;
    }

    // Posts the state and waits until the window has shown it.
    void tell(const BMessage& state)
    {
        BMessage copy(state);
        ASSERT_EQ(B_OK, mWindow->PostMessage(&copy));
        const std::string status = stringField(state, "status", "Not playing together");
        ASSERT_TRUE(eventually([&] { return text("TvStatus") == status; }));
    }

    ApplicationThread mApplication;
    togetherWindow* mWindow = nullptr;
    BRect mFrame;
};

struct shownState
{
    const char* name;
    int32 state;
    const char* status;
    std::vector<std::string> players;
    bool canStart;
    bool looking;
    bool gamesFound;
    const char* buttons;
    const char* lookingText;
};

void PrintTo(const shownState& state, std::ostream* out)
{
    *out << state.name;
}

class TogetherWindowStates : public TogetherWindowTest,
                             public ::testing::WithParamInterface<shownState>
{
};

} // namespace

TEST_P(TogetherWindowStates, ToldByTheApplication_ShowsWhereTheGameStands)
{
    const shownState& c = GetParam();
    BMessage state(kMsgTogetherWindow);
    state.AddInt32("state", c.state);
    state.AddString("status", c.status);
    for (const std::string& player : c.players)
        state.AddString("players", player.c_str());
    state.AddBool("can start", c.canStart);
    state.AddBool("looking", c.looking);
    if (c.gamesFound) {
        state.AddString("game", "Cy \u2014 1 player: Cy \u2014 127.0.0.1:40001");
        state.AddString("game host", "127.0.0.1");
        state.AddInt32("game port", 40001);
    }
    ASSERT_NO_FATAL_FAILURE(tell(state));
    EXPECT_EQ(c.players, rows("LvPlayers"));
    EXPECT_EQ(c.gamesFound ? 1u : 0u, rows("LvGames").size());
    EXPECT_EQ(c.buttons, buttons());
    EXPECT_EQ(c.lookingText, text("TvLooking"));
}

INSTANTIATE_TEST_SUITE_P(
    States, TogetherWindowStates,
    testing::Values(
        // One game played together at a time: Host and Join wait until it has ended.
        shownState{"FailedToHost",
                   0,
                   "Cannot host on 127.0.0.1:5501",
                   {},
                   false,
                   true,
                   false,
                   "on on off",
                   "Looking for games..."},
        shownState{"HostAlone",
                   1,
                   "Hosting at 127.0.0.1:5501 \u2014 waiting for players",
                   {"Ada"},
                   false,
                   false,
                   false,
                   "off off off",
                   "No games found"},
        shownState{"HostWithAPlayer",
                   1,
                   "Hosting at 127.0.0.1:5501 \u2014 2 players",
                   {"Ada", "Bob"},
                   true,
                   false,
                   true,
                   "off off on",
                   ""},
        shownState{"Joined",
                   3,
                   "Joined 127.0.0.1:5501 \u2014 the host starts the round",
                   {"Ada", "Bob"},
                   false,
                   false,
                   true,
                   "off off off",
                   ""}),
    [](const testing::TestParamInfo<shownState>& info) { return info.param.name; });

TEST_F(TogetherWindowTest, FoundGameChosen_FillsTheJoinFields_ButtonsAskWithTheFields)
{
    EXPECT_EQ("Ada", text("TcName"));
    EXPECT_EQ("127.0.0.1", text("TcHostAddress"));
    EXPECT_EQ(std::to_string(kDefaultPort), text("TcHostPort"));
    EXPECT_EQ("", text("TcJoinHost"));

    BMessage state(kMsgTogetherWindow);
    state.AddString("status", "Not playing together");
    state.AddBool("can start", true);
    const char* const hosts[] = {"127.0.0.1", "192.168.1.20"};
    const int32 ports[] = {40001, 40002};
    for (int i = 0; i < 2; i++) {
        state.AddString("game", ("game " + std::to_string(i)).c_str());
        state.AddString("game host", hosts[i]);
        state.AddInt32("game port", ports[i]);
    }
    ASSERT_NO_FATAL_FAILURE(tell(state));
    click(BPoint(kFirstGame.x, kFirstGame.y + kGameRowHeight + kGameRowHeight / 2));
    EXPECT_TRUE(eventually([&] { return text("TcJoinHost") == "192.168.1.20"; }));
    EXPECT_EQ("40002", text("TcJoinPort"));

    for (BPoint button : {kHostButton, kJoinButton, kLookAgain, kStartRound})
        click(button);
    ASSERT_TRUE(mApplication.log().waitFor(kMsgTogetherAsk, nullptr, 4));
    std::vector<std::string> asked;
    for (const BMessage& ask : mApplication.log().with(kMsgTogetherAsk)) {
        std::string line = stringField(ask, "ask");
        for (const char* field : {"name", "address", "host", "port"}) {
            if (ask.HasString(field))
                line += std::string(" ") + field + "=" + stringField(ask, field);
        }
        asked.push_back(line);
    }
    EXPECT_EQ(
        (std::vector<std::string>{"host name=Ada address=127.0.0.1 port=5501",
                                  "join name=Ada host=192.168.1.20 port=40002", "look", "start"}),
        asked);
}
