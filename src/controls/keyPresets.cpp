#include "controls/keyPresets.h"

#include "controls/keyMapper.h"

const char* const kKeyPresetsFolder = "Key Presets";
const char* const kDefaultKeysDocument = "Default keys";
const char* const kLaptopKeysDocument = "Laptop keys";

namespace {

// Key codes of the platform's chart.
const char kCursorLeft = 0x61;
const char kCursorRight = 0x63;
const char kCursorUp = 0x57;
const char kCursorDown = 0x62;
const char kKeyQ = 0x27;
const char kKeyE = 0x29;
const char kRightShift = 0x56;

} // namespace

void setLaptopKeys(keyMapper& map)
{
    map.setDefaults();
    // Each key takes its command from the keypad key that had it; cursor Down gives up fire.
    map.mapKey(kRightShift, 'F');
    map.mapKey(kCursorLeft, '4');
    map.mapKey(kCursorRight, '6');
    map.mapKey(kCursorUp, '8');
    map.mapKey(kCursorDown, '5');
    map.mapKey(kKeyQ, '7');
    map.mapKey(kKeyE, '9');
}
