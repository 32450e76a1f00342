#pragma once

// Whatever takes the key mapper's one-byte commands: the game objects and the game view.
class commandObject
{
public:
    virtual ~commandObject() = default;
    virtual void command(unsigned char command) = 0;
};
