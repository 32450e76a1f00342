#pragma once

// The key maps the program ships as documents, for the player to open in the key
// configuration window, and where they lie among the program's shipped data.

class keyMapper;

// The folder of the shipped key documents, among the program's data.
extern const char* const kKeyPresetsFolder;
// The standard map, as setDefaults makes it.
extern const char* const kDefaultKeysDocument;
// The standard map with every keypad command on keys a keyboard without a keypad has.
extern const char* const kLaptopKeysDocument;

// Empties the map, then maps the standard keys with the arrows in the keypad's places (Left
// and Right turn, Up noses down, Down noses up), Q and E rolling, and fire on right Shift,
// since cursor Down now turns.
void setLaptopKeys(keyMapper& map);
