#pragma once

#include "world/gameObject.h"

#include <vector>

// The plainest game object: the base's motion and collisions, with a record of the walls
// it met and of the objects it reacted to.
class TestObject : public gameObject
{
public:
    explicit TestObject(float size, ringMaster** handle = nullptr) : gameObject(size, handle) {}

    BArchivable* Instantiate(BMessage*) override { return nullptr; }
    void draw(zuffView&) const override {}
    void setupLighting() const override {}
    ObjectKind type() const override { return kind; }
    uint32 gameObjectCode() const override { return 'test'; }
    gameObject* duplicate() const override { return new TestObject(*this); }
    void collisionAction(gameObject& other, const GLvector& mine, const GLvector& theirs) override
    {
        reactions.push_back(&other);
        gameObject::collisionAction(other, mine, theirs);
    }
    void wallCollisionAction() override { wallContacts++; }

    ObjectKind kind = ObjectKind::kRock; // unless the test says otherwise
    int wallContacts = 0;
    std::vector<gameObject*> reactions;
};
