#include "display/fixedKeys.h"

#include "controls/keyMapper.h"
#include "display/zuffView.h"

const fixedKey kFixedKeys[] = {
    {0x41, "H", "Show/hide the score display", false, &zuffView::toggleHud},
    {0x51, "N", "New game", false, &zuffView::startNewGame},
    {0x30, "P", "Pause/resume the game", false, &zuffView::togglePause},
    {0x31, "[", "Replay slower", false, &zuffView::replaySlower},
    {0x32, "]", "Replay faster", false, &zuffView::replayFaster},
    {0x0c, "F11", "Full screen on/off", false, &zuffView::toggleFullScreen},
    {0x02, "F1", "Show/hide this help", false, &zuffView::toggleHelp},
    {0x01, "Esc", "Hide this help", true, &zuffView::hideHelp},
    {0x1b, "0", "Point of view back to the start", false, &zuffView::resetPointOfView},
};

const int32 kFixedKeyCount = static_cast<int32>(sizeof(kFixedKeys) / sizeof(kFixedKeys[0]));

const fixedKey* findFixedKey(int32 keyCode)
{
    for (const fixedKey& key : kFixedKeys) {
        if (key.keyCode == keyCode)
            return &key;
    }
    return nullptr;
}

char commandOfFixedKey(const fixedKey& key, keyMapper* keys)
{
    // Without a map no key is claimed, so the fixed key stays in force.
    return keys != nullptr ? keys->keyCommand(key.keyCode) : 0;
}
