#pragma once

// The model-view matrix of one object's drawing: pushed and moved to the object's centre,
// turned by its orientation unless asked not to, and popped again when the placement goes
// out of scope. Call with the drawing view's GL context current and the model-view
// selected.

class gameObject;

class ObjectPlacement
{
public:
    enum Turn
    {
        Oriented, // turned by the object's orientation
        Unturned  // moved only, for an object that turns itself its own way
    };

    explicit ObjectPlacement(const gameObject& object, Turn turn = Oriented);
    ~ObjectPlacement();
    ObjectPlacement(const ObjectPlacement&) = delete;
    ObjectPlacement& operator=(const ObjectPlacement&) = delete;
};
