#pragma once

#include "app/ArenaCopies.h"
#include "app/CommandLine.h"
#include "app/DocumentKeeper.h"
#include "app/Documents.h"
#include "app/GameOverWatch.h"
#include "app/GamePause.h"
#include "app/OpponentLink.h"
#include "app/PlayerOptions.h"
#include "app/ScoreKeeper.h"
#include "app/TogetherPlay.h"
#include "platform/app/Application.h"
#include "platform/app/Message.h"
#include "platform/interface/FilePanel.h"
#include "platform/storage/Path.h"
#include "platform/support/List.h"
#include "platform/support/Rect.h"

#include <memory>
#include <string>

class BEntry;
class OpponentListener;
class keyConfigWindow;
class keyMapper;
class ringMaster;
class soundThread;
struct GameRecording;
class zuffControlWindow;
class zuffMoveThread;
class zuffWindow;

// One open game window.
struct windowRecord
{
    zuffWindow* iWindow;
    BMessage iMArchive; // the window's last archive reply
    bool iBArchived;    // whether iMArchive answers the latest save request
    int32 iIId;
    bool iBDrawn = false; // whether the window has given back a copy it drew
};

// The application and the hub of the program: it starts every other loop, starts new games,
// owns the arena copies that the simulation driver publishes and lends them to the game
// windows, keeps the list of open game windows, passes scores and shields on to the control
// panel, and shuts the loops down in order. Everything here runs on the application's loop,
// the main thread. Its parts (the arena copies, the documents, the score records, the pause,
// the opponent link, the options and a game played together) do the work of their duties;
// the hub keeps the members and operations that the rest of the program names, and hands
// each message to the part whose job it is.
class zuffApp : public BApplication
{
public:
    zuffApp();
    ~zuffApp() override;

    void MessageReceived(BMessage* message) override;
    // Start-up, then the application's loop; returns once the application has quit.
    thread_id Run() override;
    // Closes the game windows in opening order, then quits the sound player, the driver
    // and the key configuration window. False when the sound player or the driver cannot
    // be locked or refuses.
    bool QuitRequested() override;

    // Builds a new arena with its ship and stores it in live; the current arena becomes a
    // copy of it, which the application owns, so that no window ever draws the arena the
    // driver advances. Returns the live arena, which the caller hands to the driver.
    ringMaster* newGame(ringMaster*& live);
    // A new game handed to the driver at once.
    void newGame();
    // Ends the game in play as New Game does and plays the recording at path in every game
    // window; false, with an alert that says why, when the file is refused (the game in
    // play goes on then).
    bool watchReplay(const char* path);
    bool isWatchingReplay() const { return iBWatchingReplay; }
    // The driver takes over the arena (and frees the one it replaces).
    void initZuffMoveThread(ringMaster* arena);
    // What a game window receives when it asks for an arena: always a copy of ours.
    ringMaster* getCurrentRm();

    // 'nwrm' from the driver: the copy becomes ours and current; while the game is paused it
    // waits for the resume.
    void newRingMaster(BMessage* message);
    // 'rmrq': takes back the copy a window has drawn and lends it the current one.
    void ringMasterRequested(BMessage* message);
    // 'dwrm' (and the first half of 'rmrq'): a window gives back the copy it held.
    void doneWithRingMaster(BMessage* message);
    void noteFrameDrawn(void* window);

    // A game window with the default frame.
    void newZuffWindow();
    // 'nwzw': a game window a cascade step right of and below the last one opened (wrapping
    // on the screen); the default frame while none has been opened.
    void anotherZuffWindow();
    // Records and shows a game window that has been built.
    void newZuffWindow(zuffWindow* window);
    // 'zwqt': forgets the game window with the identifier "iIZwID".
    void removeZuffWindow(BMessage* message);
    // Quits every game window, first opened first; false when one cannot be locked in time
    // (it may be waiting for room in this application's queue) or refuses. Windows that
    // have already gone are dropped.
    bool closeZuffWindows();
    // Posts the message to every game window still alive, in opening order.
    void forwardToZuffWindows(BMessage* message);
    // Smooth mode, the one setting the game windows follow: on, each draws at the screen's
    // refresh rate, between the two newest copies it was lent; off, at most 30 frames a
    // second. Tells every open window, and each window opened later; the options choose it,
    // and --smooth turns it on for the run whatever they say.
    void setSmoothMode(bool smooth);
    bool smoothMode() const { return iBSmoothMode; }

    // What the command line asked for; called before Run.
    void useCommandLine(const CommandLine& line);
    // Adds the opponent to the network listener, when there is one: the --connect peer, else
    // 127.0.0.1 at port 5501.
    void NetConnect();

    // Writes the signature into the executable and makes the control panel (shown) and
    // the key configuration window (hidden) from the program's resources; asks the
    // application to quit when either cannot be made.
    void doAppFileStuff();

    // Start-up: the settings file names the key configuration document and the window
    // configuration document last in use; what it does not give comes from the defaults (the
    // default keys, one default game window). True when the file was read. Makes the
    // document folders when they are missing. A settings file or a document that is there
    // but refused is said in one line on standard error.
    bool loadPrefs();
    // The key map of the document named by "KeyConfig"; true when it is a valid map, which
    // is then live. The path is kept even when the document cannot be used.
    bool loadKeyConfigFromPrefs(BMessage* settings);
    // The game windows of the document named by "WindowConfig"; true when it was read and is
    // a window configuration. The path is kept even when the document cannot be used.
    bool loadWindowConfigFromPrefs(BMessage* settings);
    // Records the two current documents in the settings file; a failed write changes
    // nothing and is not reported.
    void writePrefs();

    // 'svwc': asks every game window for its archive.
    void initSaveWindowConfig();
    // 'arzw': keeps one window's archive; once every window has answered, offers the save
    // panel (or brings the open one forward).
    void saveZuffWindowConfig(BMessage* message);
    // Writes the window configuration document into "directory" under "name" and makes it
    // the current one; true when it was written. A failed write leaves any file there as it
    // was and tells the player why, offering the save panel again when another place may
    // work.
    bool writeWindowConfig(BMessage* message);
    // 'ldwc': offers the open panel for window configuration documents.
    void initLoadWindowConfig();
    // Closes the game windows, builds those of the document (at most
    // kMaxDocumentWindows, each kept on the screen) and moves the control panel. A message
    // that is no window configuration (another code than 'arch') changes nothing: false.
    bool loadWindowConfig(BMessage* document);
    // The folder the window configuration panels start in: the current document's, else
    // "Window Configs" in the player's data folder. Nothing on disk is examined.
    bool getWindowConfigDir(BPath& out);

    // A document chosen in an open panel: the first file of "refs", loaded as the kind
    // named by "openFor". One that cannot be read, is damaged or is of another kind changes
    // nothing, and an alert tells the player.
    void RefsReceived(BMessage* message) override;
    // B_SAVE_REQUESTED: writes the kind of document named by "saveFor"; beeps when that is
    // missing or unknown.
    void saveRequested(BMessage* message);

    // 'kcon': brings up the key configuration window with the live map, unless it is the
    // active window already.
    void showKeyConfigWindow();
    // Puts the map in "keyMapper" into service and tells the driver and every window.
    void newKeyMapper(BMessage* message);
    // Writes the live map to the current key configuration document, replacing the file
    // whole, then tells the key configuration window; true when it was written. No current
    // document, or a shipped one: the save panel instead. A failed write leaves the old
    // document as it was and tells the player why (offering the save panel again when
    // another place may work); the key window is not told, so it keeps its change.
    bool saveKeyConfig();
    // Offers the save panel for key configuration documents (made on first use).
    void saveKeyConfigAs();
    // 'opkc': offers the open panel for key configuration documents (made on first use).
    void initOpenKeyConfig();
    // The folder the key configuration panels start in: that of the current document, else
    // "Key Configs" in the player's documents folder. Examines nothing on disk; false when
    // no path results.
    bool getKeyConfigDir(BPath& out);
    // An opened key configuration document (one unflattened message) at entry: its map, if
    // whole, becomes the live map and the document the current one; a refused map changes
    // neither. Either way the key configuration window, the driver and every game window
    // are told of the live map. Answers why the map was refused, or kNone.
    documentRefusal loadKeyConfig(const BMessage& document, const BEntry& entry);

    // The name the records of finished games carry from now on; null or empty brings back
    // the default, the login name. Control characters become '?', and a name is cut to
    // what the high-score table shows.
    void setPlayerName(const char* name);
    const std::string& playerName() const { return iSkScores.playerName(); }
    // 'hisc': brings up the high-score window (made on first use), which reads the records
    // again.
    void showHighScores();
    // The folder of the score records, "Scores" in the player's documents folder; with
    // create, made when missing. False when there is no such folder.
    bool getScoresDir(BPath& out, bool create);
    // Stores a record of a finished game: the score, the player's name, made now (its date
    // in created). False when it could not be stored.
    bool recordScore(float score, int32* created = nullptr);

    // 'tgps', the player's P in a game window: pauses the game, or resumes it however it
    // was paused.
    void togglePause();
    // The keyboard left every window of the program for another program (the game pauses,
    // while iBPauseWhenInactive is set) or came back (a game paused so goes on).
    void AppActivated(bool active) override;
    // Whether the game stands still, for the player or for the keyboard gone elsewhere.
    bool isPaused() const { return iGpPause.isPaused(); }
    // Pauses when the keyboard goes to another program; on by default, and as the options say
    // from the start on.
    bool iBPauseWhenInactive = true;

    zuffMoveThread* iMoveThread;
    soundThread* iSoundThread;
    bool iBEffectsAsked = false; // whether the sound player was told to load its effects
    ringMaster* iRmCurrent;
    keyMapper* iKeyMapper;
    zuffControlWindow* iControlWindow;
    keyConfigWindow* iKeyConfigWindow;
    BList iLRingMasters; // rmCopy*
    BList iLZuffWindows; // windowRecord*
    BFilePanel* iFpLoadWindowConfig;
    BFilePanel* iFpSaveWindowConfig;
    BFilePanel* iFpOpenKeyConfig;
    BFilePanel* iFpSaveKeyConfig;
    BPath iPathWindowConfig;
    BPath iPathKeyConfig;
    OpponentListener* iOlListener;
    CommandLine iClOptions;
    // The player's options: read at start, changed in the options window ('opch'), put
    // into effect through this application's own operations.
    PlayerOptions iPoOptions{*this};
    // A game played together (--host, --join), which begins and ends its rounds through the
    // application's own operations.
    TogetherPlay iTpTogether{*this};

protected:
    friend class TogetherPlay;
    friend class DocumentKeeper;
    // Posts to a game window that may have closed meanwhile; false when it has.
    virtual bool postToWindow(zuffWindow* window, BMessage* message);
    // Shows the player an alert with an OK button, without waiting for it: the application's
    // loop goes on. answer, if any, comes back to the application once it is dismissed.
    virtual void alertPlayer(const std::string& title, const std::string& text,
                             const BMessage* answer);

private:
    // The default keys and one default game window.
    void setDefaultPrefs();
    // Makes the live map, keeping it to be freed at the end.
    void putKeyMapperInService(keyMapper* keys);
    // A new map of the default keys, made the live map.
    void putDefaultKeysInService();
    // Posts to a looper that may have quit meanwhile; false when it has.
    static bool postIfAlive(BLooper* looper, BMessage* message);
    void passToControlWindow(BMessage* message);
    // Asks again once the messages queued meanwhile have been handled; answers false.
    bool deferQuitRequest();
    // How ending one of the application's loops went: ended (or there was none), busy
    // (it could not be locked in time, and may be waiting for room in this application's
    // queue), or refused.
    enum class LoopEnding
    {
        kEnded,
        kBusy,
        kRefused
    };
    // The steps of shutdown after the game windows, in their order.
    LoopEnding endSoundPlayer();
    // Ends the network listener, if there is one, while the driver is held between two ticks:
    // nothing may be received for a driver that is gone, nor sent through a listener that is.
    LoopEnding endListener();
    LoopEnding endDriver();
    LoopEnding endKeyConfigWindow();
    static LoopEnding askToQuit(BLooper* loop, bigtime_t patience);
    LoopEnding endHighScoreWindow();
    LoopEnding endOptionsWindow();
    LoopEnding endTogetherWindow();
    // The driver's reports that tell when the game in play is over; records its score then.
    void watchGameEnd(BMessage* message);
    // 'kymp' with the live map and the document's name, to the key configuration window.
    void postKeyMapToKeyConfigWindow();
    // 'svag': a failed save's alert was dismissed; the save panel of "saveFor" again.
    void offerSaveAgain(BMessage* message);

    // Sets why the game stands still; when that changes whether it does, tells the driver,
    // the sound player and every game window with 'paus'.
    void setPaused(bool byPlayer, bool byFocus);
    // Whether the game stands still has changed: the copy that came meanwhile is taken at the
    // resume, and everything that ticks or draws is told.
    void pauseChanged();
    void postPauseTo(BLooper* loop);
    // 'smth' with smooth mode and the screen's refresh rate, to one game window.
    void postSmoothModeTo(zuffWindow* window);
    bool iBSmoothMode = false;

    // The steps of a new game or replay that follow building its arena: the watch, the
    // current copy; live becomes the arena.
    ringMaster* beginGame(ringMaster* arena, ringMaster*& live);
    // The game in play ends: its score record when its ship has burst (not for a replay),
    // and its recording finished, named after that record when there is one.
    void endGameInPlay();
    // Where the next game is recorded: a new file in the Replays folder, or empty.
    std::string newRecordingPath();
    // 'rpst' to every game window: the replay shown, its speed and how it stands.
    void tellWindowsOfReplay();
    // 'rpst' from the driver: the replay has ended, or parted from its recording.
    void replayReported(BMessage* message);
    // 'rpsp' from a game window's [ or ]: the replay's speed halves or doubles, 1 to 8.
    void replaySpeedAsked(BMessage* message);

    BList iLKeyMappers; // keyMapper*, every map that has been live; freed at the end
    bool iBQuitDeferred = false;
    bool iBTickingStopped = false;
    int16 iI16LastShipId = 0; // the ship of the game begun last
    // What the next 'init' tells the driver: the identifier handed out before its arena was
    // built, the file to record it into, or the recording it plays.
    int16 iI16NextFirstId = 0;
    std::string iSNextRecording;
    std::unique_ptr<GameRecording> iGrNextReplay;
    bool iBRecordingGame = false; // whether the game in play is being recorded
    bool iBWatchingReplay = false;
    int32 iIReplaySpeed = 1;
    bool iBReplayEnded = false;
    int32 iIReplayParted = -1;
    GameOverWatch iGameOverWatch;
    // The frame of the game window opened last, invalid until one has been.
    BRect iBrLastOpenedFrame;
    // The documents of iPathKeyConfig and iPathWindowConfig, and the iFp... panels.
    DocumentKeeper iDkDocuments{*this};
    // The network listener of iOlListener, built as iClOptions asks.
    OpponentLink iOpLink{iOlListener, iClOptions};
    // The records of finished games, told when the game in play is over by iGameOverWatch.
    ScoreKeeper iSkScores{iGameOverWatch};
    GamePause iGpPause{[this] { pauseChanged(); }};
    // The copies of iLRingMasters, and which of them is iRmCurrent.
    ArenaCopies iAcCopies{iLRingMasters, iRmCurrent, [this](zuffWindow* window, BMessage* message) {
                              return postToWindow(window, message);
                          }};
};
