#pragma once

// Whatever takes the key mapper's one-byte commands: the game objects and the game view.
class commandObject
{
public:
    virtual void command(unsigned char command) = 0;

protected:
    // Never deleted through this interface.
    ~commandObject() = default;
};
