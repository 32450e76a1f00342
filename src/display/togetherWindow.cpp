#include "display/togetherWindow.h"

#include "display/shownText.h"
#include "platform/app/AppDefs.h"
#include "platform/app/Message.h"
#include "platform/interface/Box.h"
#include "platform/interface/Button.h"
#include "platform/interface/ListView.h"
#include "platform/interface/TextControl.h"
#include "platform/interface/TextView.h"
#include "platform/interface/View.h"
#include "protocol/ApplicationPost.h"
#include "protocol/MessageCodes.h"

namespace {

// Right of the first game window, below the high-score window's place.
const BRect kFrame(570, 340, 1049, 789);
const uint32 kFixed = B_FOLLOW_LEFT | B_FOLLOW_TOP;

// The window's own messages, from its controls.
const uint32 kMsgHostPressed = 'tgbh';
const uint32 kMsgJoinPressed = 'tgbj';
const uint32 kMsgLookPressed = 'tgbl';
const uint32 kMsgStartPressed = 'tgbs';
const uint32 kMsgGameChosen = 'tggc';

const char* const kName = "TcName";
const char* const kHostAddress = "TcHostAddress";
const char* const kHostPort = "TcHostPort";
const char* const kJoinHost = "TcJoinHost";
const char* const kJoinPort = "TcJoinPort";
const char* const kHostButton = "BtHost";
const char* const kJoinButton = "BtJoin";
const char* const kStartButton = "BtStartRound";
const char* const kGames = "LvGames";
const char* const kPlayers = "LvPlayers";
const char* const kLooking = "TvLooking";
const char* const kStatus = "TvStatus";

// No game played together, as 'tgwn' says.
const int32 kNoGame = 0;

BTextControl* makeField(BRect frame, const char* name, const char* label, const char* text,
                        float divider)
{
    BTextControl* field = new BTextControl(frame, name, label, text, nullptr, kFixed);
    field->SetDivider(divider);
    return field;
}

// A box's first row: where to (an address and a port) and the button that goes there.
struct addressRow
{
    const char* addressName;
    const char* addressLabel;
    const char* address;
    const char* portName;
    const char* port;
    const char* buttonName;
    const char* buttonLabel;
    uint32 pressed;
};

BBox* addressBox(BView* parent, BRect frame, const char* label, const addressRow& row)
{
    BBox* box = new BBox(frame, nullptr, kFixed);
    box->SetLabel(label);
    parent->AddChild(box);
    box->AddChild(
        makeField(BRect(10, 22, 239, 42), row.addressName, row.addressLabel, row.address, 70));
    box->AddChild(makeField(BRect(250, 22, 349, 42), row.portName, "Port", row.port, 34));
    box->AddChild(new BButton(BRect(370, 20, 449, 44), row.buttonName, row.buttonLabel,
                              new BMessage(row.pressed)));
    return box;
}

} // namespace

togetherWindow::togetherWindow(const std::string& playerName, int32 defaultPort)
    : hidingWindow(kFrame, "Play Together", B_TITLED_WINDOW,
                   B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_ASYNCHRONOUS_CONTROLS)
{
    const std::string port = std::to_string(defaultPort);
    BView* background = new BView(Bounds(), "VBackground", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
    background->SetViewColor(220, 220, 220);
    AddChild(background);

    BTextControl* name =
        makeField(BRect(20, 10, 319, 30), kName, "Your name", playerName.c_str(), 80);
    background->AddChild(name);

    addressBox(background, BRect(10, 40, 469, 100), "Host a game",
               {kHostAddress, "Address", "127.0.0.1", kHostPort, port.c_str(), kHostButton, "Host",
                kMsgHostPressed});
    BBox* join = addressBox(
        background, BRect(10, 110, 469, 296), "Join a game",
        {kJoinHost, "Host", "", kJoinPort, port.c_str(), kJoinButton, "Join", kMsgJoinPressed});
    join->AddChild(makeShownText(BRect(10, 52, 449, 66), nullptr, "Games on the local network:"));
    BListView* games = new BListView(BRect(10, 70, 449, 146), kGames, kFixed);
    games->SetSelectionMessage(new BMessage(kMsgGameChosen));
    join->AddChild(games);
    join->AddChild(new BButton(BRect(10, 154, 109, 178), "BtLookAgain", "Look again",
                               new BMessage(kMsgLookPressed)));
    join->AddChild(makeShownText(BRect(120, 159, 449, 173), kLooking, ""));

    BBox* game = new BBox(BRect(10, 306, 469, 440), nullptr, kFixed);
    game->SetLabel("This game");
    background->AddChild(game);
    game->AddChild(makeShownText(BRect(10, 22, 449, 36), kStatus, "Not playing together"));
    game->AddChild(makeShownText(BRect(10, 44, 200, 58), nullptr, "Players:"));
    game->AddChild(new BListView(BRect(10, 62, 339, 124), kPlayers, kFixed, B_WILL_DRAW));
    BButton* start = new BButton(BRect(350, 100, 449, 124), kStartButton, "Start Round",
                                 new BMessage(kMsgStartPressed));
    start->SetEnabled(false);
    game->AddChild(start);

    // The keyboard works the window at once: the name, then Tab on to the rest.
    name->MakeFocus(true);
}

void togetherWindow::MessageReceived(BMessage* message)
{
    switch (message->what) {
    case kMsgHostPressed:
        ask("host");
        break;
    case kMsgJoinPressed:
        ask("join");
        break;
    case kMsgLookPressed:
        ask("look");
        break;
    case kMsgStartPressed:
        ask("start");
        break;
    case kMsgGameChosen: {
        int32 index = -1;
        if (message->FindInt32("index", &index) == B_OK)
            gameChosen(index);
        break;
    }
    case kMsgTogetherWindow:
        show(*message);
        break;
    default:
        BWindow::MessageReceived(message);
        break;
    }
}

void togetherWindow::ask(const char* what)
{
    BMessage asked(kMsgTogetherAsk);
    asked.AddString("ask", what);
    const std::string ask = what;
    if (ask == "host") {
        asked.AddString("name", textOf(kName).c_str());
        asked.AddString("address", textOf(kHostAddress).c_str());
        asked.AddString("port", textOf(kHostPort).c_str());
    } else if (ask == "join") {
        asked.AddString("name", textOf(kName).c_str());
        asked.AddString("host", textOf(kJoinHost).c_str());
        asked.AddString("port", textOf(kJoinPort).c_str());
    }
    postToApplication(&asked);
}

void togetherWindow::gameChosen(int32 index)
{
    if (index < 0 || static_cast<size_t>(index) >= mGames.size())
        return;
    setText(kJoinHost, mGames[static_cast<size_t>(index)].host);
    setText(kJoinPort, std::to_string(mGames[static_cast<size_t>(index)].port));
}

void togetherWindow::show(const BMessage& state)
{
    int32 playing = kNoGame;
    state.FindInt32("state", &playing);
    const char* status = nullptr;
    setText(kStatus, state.FindString("status", &status) == B_OK && status != nullptr
                         ? status
                         : "Not playing together");
    bool canStart = false;
    state.FindBool("can start", &canStart);
    // One game played together at a time: another starts once this one has ended.
    enable(kHostButton, playing == kNoGame);
    enable(kJoinButton, playing == kNoGame);
    enable(kStartButton, canStart);

    std::vector<std::string> players;
    const char* text = nullptr;
    for (int32 i = 0; state.FindString("players", i, &text) == B_OK; i++)
        players.push_back(text);
    if (BListView* list = dynamic_cast<BListView*>(FindView(kPlayers)))
        list->SetItems(players);

    // The row chosen stays chosen while it is still found.
    BListView* games = dynamic_cast<BListView*>(FindView(kGames));
    const std::string chosen =
        games != nullptr ? games->ItemAt(games->CurrentSelection()) : std::string();
    std::vector<std::string> rows;
    mGames.clear();
    int32 selected = -1;
    for (int32 i = 0; state.FindString("game", i, &text) == B_OK; i++) {
        const char* host = nullptr;
        int32 port = 0;
        if (state.FindString("game host", i, &host) != B_OK ||
            state.FindInt32("game port", i, &port) != B_OK)
            break;
        if (!chosen.empty() && chosen == text)
            selected = i;
        rows.push_back(text);
        mGames.push_back(foundGame{host, port});
    }
    if (games != nullptr)
        games->SetItems(rows, selected);
    bool looking = false;
    state.FindBool("looking", &looking);
    setText(kLooking, looking ? "Looking for games..." : rows.empty() ? "No games found" : "");
}

std::string togetherWindow::textOf(const char* name) const
{
    BTextControl* field = dynamic_cast<BTextControl*>(FindView(name));
    return field != nullptr ? field->Text() : "";
}

void togetherWindow::setText(const char* name, const std::string& text)
{
    if (BTextControl* field = dynamic_cast<BTextControl*>(FindView(name)))
        field->SetText(text.c_str());
    else if (BTextView* view = dynamic_cast<BTextView*>(FindView(name)))
        view->SetText(text.c_str());
}

void togetherWindow::enable(const char* name, bool enabled)
{
    if (BControl* control = dynamic_cast<BControl*>(FindView(name)))
        control->SetEnabled(enabled);
}
