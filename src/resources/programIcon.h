#pragma once

// The program's icon as its windows show it.

class BFile;

// Reads the large icon from the resources of executable (the running program's own file)
// and makes it the icon of all the program's windows. False when there is no such icon.
bool useProgramIcon(BFile& executable);
