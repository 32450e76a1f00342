#pragma once

#include "world/rock.h"

// A shrinking blue ball that refills the ship's shields by its size when touched and
// vanishes below size 0.5. Shots and rocks bounce off it; it scores nothing.
class shieldThing : public rock
{
public:
    shieldThing(const float& size, ringMaster** handle);
    shieldThing(const shieldThing& other);
    explicit shieldThing(BMessage* archive);
    ~shieldThing() override;

    BArchivable* Instantiate(BMessage* archive) override;
    void draw(zuffView& view) const override;
    void setupLighting() const override;
    ObjectKind type() const override;
    uint32 gameObjectCode() const override;
    gameObject* duplicate() const override;
    gameObject* duplicateInto(ObjectBlock& block) const override;
    float points() override;
    void collisionAction(gameObject& other, const GLvector& mine, const GLvector& theirs) override;
    void move() override;

    static uint32 sGameObjectCode();

    static const float sGlfSpecular[4];
    static const float sGlfShininess[4];
    static const float sGlfEmission[4];
    static const float sGlfDiffuse[4];
};

// A shield power-up owns nothing: dropping a copy of it needs no destructor.
template <> struct copiesNeedNoDestructor<shieldThing> : std::true_type
{
};
