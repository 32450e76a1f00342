#pragma once

// Every message code that the game's loops exchange, and the codes that mark stored
// messages. A code is four characters, the first in the most significant byte.

#include "platform/support/SupportDefs.h"

// Simulation, arena and sound.
constexpr uint32 kMsgSimulationTick = 'simv';
constexpr uint32 kMsgClientTick = 'clmv'; // a networked client's tick, handled like 'simv'
constexpr uint32 kMsgServerTick = 'srmv'; // a networked server's tick, handled like 'simv'
// "ringMaster": the new live arena; "first id" int16, the identifier handed out last before
// it was built; "recording" string, the file to record the game into (none: not recorded);
// "replay" pointer to a GameRecording, handed over, when the arena plays it back;
// "together" pointer to a TogetherRound (sim/TogetherRound.h), handed over, when the arena
// is a round played together.
constexpr uint32 kMsgInitArena = 'init';
constexpr uint32 kMsgStopTicking = 'quit';
constexpr uint32 kMsgAddGameObject = 'gobj';   // "gameObject": pointer, handed over
constexpr uint32 kMsgNewSnapshot = 'nwrm';     // "ringMaster": pointer to the snapshot
constexpr uint32 kMsgSnapshotRequest = 'rmrq'; // "zuffWindow", "ringMaster" (one given back)
constexpr uint32 kMsgReleaseSnapshot = 'dwrm'; // "zuffWindow", "ringMaster"
constexpr uint32 kMsgObjectsRemoved = 'dloi';  // "Object IDs": int16 values
constexpr uint32 kMsgScore = 'scor';           // "score": float
constexpr uint32 kMsgShields = 'shld';         // "shields": float, 0..1
constexpr uint32 kMsgPlaySound = 'play';       // "sound": int16 gameSound
constexpr uint32 kMsgKeyMap = 'kymp';          // "keyMapper": pointer, "keyConfigFile"
constexpr uint32 kMsgPause = 'paus';           // "paused": bool; to the driver, sound, windows
constexpr uint32 kMsgTogglePause = 'tgps';     // to the application: the player's P
constexpr uint32 kMsgLoadEffects = 'ldfx';     // to the sound player: load the effects now
// To the sound player: "gain" float, 0 (silent) to 1 (as the files are), for every effect.
constexpr uint32 kMsgEffectsGain = 'sgan';

// Game windows and the control panel.
constexpr uint32 kMsgNewGame = 'nwgm';
constexpr uint32 kMsgNewGameWindow = 'nwzw';
constexpr uint32 kMsgGameWindowClosing = 'zwqt'; // "iIZwID": int32
constexpr uint32 kMsgToggleFrameRate = 'tgfr';
constexpr uint32 kMsgSetFrameRate = 'frct'; // "showFrameRate": bool
// To the game windows: "smooth" bool, "refresh rate" float (frames a second).
constexpr uint32 kMsgSmoothMode = 'smth';
constexpr uint32 kMsgArchiveRequest = 'arch';
constexpr uint32 kMsgWindowArchive = 'arzw'; // "zuffWindow", then the window's archive
constexpr uint32 kMsgSaveWindowConfig = 'svwc';
constexpr uint32 kMsgLoadWindowConfig = 'ldwc';
constexpr uint32 kMsgShowKeyConfig = 'kcon';
constexpr uint32 kMsgAbout = 'abot';
constexpr uint32 kMsgConnect = 'conn';
constexpr uint32 kMsgHelp = 'help';
constexpr uint32 kMsgShowHighScores = 'hisc';
constexpr uint32 kMsgReadHighScores = 'hsrd'; // to the high-score window: read the records
constexpr uint32 kMsgShowOptions = 'opsh';
// To the application: the option fields that changed (protocol/OptionFields.h).
constexpr uint32 kMsgChangeOptions = 'opch';
// To a game window: "shown" bool, whether its heads-up display shows.
constexpr uint32 kMsgShowHud = 'shud';
// To a game window: "full screen" bool, over the whole screen or back in its frame.
constexpr uint32 kMsgFullScreen = 'fscr';

// Key configuration.
constexpr uint32 kMsgOpenKeyConfig = 'opkc';
constexpr uint32 kMsgSaveKeyConfig = 'svkc';   // "keyMapper": pointer, handed over
constexpr uint32 kMsgSaveKeyConfigAs = 'svka'; // "keyMapper": pointer, handed over
constexpr uint32 kMsgKeyCapturePoll = 'poll';

// The answer of the alert of a save that failed where another place may work: "saveFor",
// the kind of document, whose save panel is offered again.
constexpr uint32 kMsgOfferSaveAgain = 'svag';

// The network sender's own codes.
constexpr uint32 kMsgAddOpponent = 'adop';
constexpr uint32 kMsgRemoveOpponent = 'rmop';
constexpr uint32 kMsgSendGameObject = 'gmob';

// Codes that mark stored messages.
constexpr uint32 kMsgSettings = 'prfs';          // the settings file
constexpr uint32 kMsgOptions = 'opts';           // the options file
constexpr uint32 kMsgWindowConfig = 'arch';      // a window configuration document
constexpr uint32 kMsgQuaternionArchive = 'ack!'; // a quaternion inside an object archive
constexpr uint32 kMsgKeyConfigDocument = 0;      // a key configuration document

// Replays.
constexpr uint32 kMsgWatchReplay = 'wtch'; // to the application: "path", the recording to watch
// To the driver, before the 'init' or the quit that ends the game recorded: its recording is
// finished, takes the name "path" when given, and the folder keeps the recordings named in
// "keep" and the newest others.
constexpr uint32 kMsgEndRecording = 'rpen';
// To the game windows: "speed" int32 (1, 2, 4 or 8; 0 when no replay is shown), "ended" bool
// (the replay has played to its end), "parted" int32 (the tick from which the replay no
// longer matches its recording, or -1).
constexpr uint32 kMsgReplayState = 'rpst';
// To the application: "faster" bool, the ] or [ key; to the driver: "speed" int32.
constexpr uint32 kMsgReplaySpeed = 'rpsp';

// A round played together, from the driver to the application whenever one of these
// changes: "waiting" int32 (the player whose commands the game waits for, or -1), "parted"
// int32 (the count of ticks after which another player's world differed, or -1), "round
// over" bool (every player's ship has burst). In such a round 'scor' also carries "scores",
// every player's score in order, and its "score" is the local player's.
constexpr uint32 kMsgTogetherState = 'tgst';
// To the application, from the session of a game played together: it has told something
// new (the application takes it from the session's queue).
constexpr uint32 kMsgTogetherEvent = 'tgev';
// To the game windows, in a game played together: "names" strings (the round's players in
// the order of their ships; none outside a round), "local" int32 (this game's player),
// "notice" strings with "until" int64 each (system time until which the notice shows; 0:
// until the next 'tgds').
constexpr uint32 kMsgTogetherDisplay = 'tgds';
// The Play Together window. To the application: bring the window up.
constexpr uint32 kMsgShowTogether = 'tgsh';
// To the application, from the window: "ask" string, one of "host" (with "name", "address"
// strings and "port" string, as typed), "join" (with "name", "host" and "port" strings),
// "start" (the host starts a round) and "look" (look again for games on the network).
constexpr uint32 kMsgTogetherAsk = 'tgak';
// To the application, from the look for games on the network: what it has found so far.
constexpr uint32 kMsgTogetherFound = 'tgfd';
// To the window, whenever what it shows changes: "state" int32 (0 no game together, 1
// hosting, 2 joining, 3 joined), "status" string (where the game stands, or why it did not
// start), "players" strings (who has joined), "can start" bool (the host may start a round);
// the games found: "game" strings (the row shown), "game host" string and "game port" int32
// for each; "looking" bool (a look is going on).
constexpr uint32 kMsgTogetherWindow = 'tgwn';
