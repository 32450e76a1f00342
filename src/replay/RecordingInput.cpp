#include "replay/RecordingInput.h"

#include "world/ringMaster.h"

void RecordingInput::command(unsigned char command)
{
    if (!iBFlies || iRmArena.iGoInput == nullptr)
        return;
    iSReceived += static_cast<char>(command);
    iRmArena.keyboard(command);
}
