#pragma once

// quellorbs --replay FILE --headless: the recording played through as fast as the machine
// allows, with no window, no display and no sound, every digest checked. Prints
// "replay: <ticks> ticks, score <score>, digest <16 hex digits>, <held>/<all> checks hold",
// then for a round played together a line for each player, "player <n>: <name>, score
// <score>" (the player whose game recorded it with ", whose game recorded it"), and answers
// the exit status: 0 when every check holds, 3 when one does not (the first
// tick that parted is named on standard error), 2 when the file is refused.
int runHeadlessReplay(const char* path);
