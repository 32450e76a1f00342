#include "ArenaFixture.h"

ArenaFixture::ArenaFixture(Start start)
{
    switch (start) {
    case Start::Empty:
        arena = new ringMaster(&live);
        live = arena;
        break;
    case Start::NewGame:
        arena = newGame(&live);
        player = static_cast<ship*>(arena->iGoInput);
        break;
    case Start::Later:
        break;
    }
    clock.advance(0);
}

ArenaFixture::~ArenaFixture()
{
    delete arena;
}

std::vector<gameObject*> ArenaFixture::inPlay() const
{
    std::vector<gameObject*> objects;
    // Copies the pointers, so a test can walk them while the arena's own list changes; the objects
    // still belong to the arena's side.
    for (int32 i = 0; i < arena->iBlObjects.CountItems(); i++)
        objects.push_back(static_cast<gameObject*>(arena->iBlObjects.ItemAt(i)));
    return objects;
}

bool ArenaFixture::listed(gameObject* object) const
{
    return arena->iBlObjects.HasItem(object);
}

int ArenaFixture::countNew(ObjectKind kind) const
{
    int count = 0;
    for (int32 i = 0; i < arena->iBlNewObjects.CountItems(); i++) {
        if (static_cast<gameObject*>(arena->iBlNewObjects.ItemAt(i))->type() == kind)
            count++;
    }
    return count;
}
