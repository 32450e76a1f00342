#pragma once

#include "controls/commandObject.h"

#include <string>

// The commands of one tick as they are read from the keys and the gamepad, kept in order and
// flying nothing: what a game played together hands to its lock-step.
class ReadCommands : public commandObject
{
public:
    void command(unsigned char command) override { iSRead += static_cast<char>(command); }
    const std::string& read() const { return iSRead; }

private:
    std::string iSRead;
};
