#pragma once

// The program's own file at start-up: its identity, and the two windows kept among its
// resources.

class BFile;
class keyConfigWindow;
class zuffControlWindow;

// Records the signature "application/x-vnd.QuElLoRbS" and the launch flags 0 in the
// executable's attributes. Failures are silent: the program runs the same without them.
void recordAppFileInfo(BFile& executable);

// Opens the running program's executable, records its identity, gives the program's windows
// its icon, then builds the control panel (shown) and the key configuration window (hidden,
// its thread not yet started) from its resources. Answers false when either window could not be
// made, which leaves that window null; the key configuration window is not tried when the panel
// failed. The caller then asks itself to quit. Runs on the application's thread.
bool makeStoredWindows(zuffControlWindow*& panel, keyConfigWindow*& keyWindow);
