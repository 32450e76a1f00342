#pragma once

#include "world/gameObject.h"

// Debris: one flat triangle that tumbles, glows in the colour of what it came from,
// bounces off the walls, passes through everything else and vanishes after its lifetime.
class fragment : public gameObject
{
public:
    // Reseeds the world's generator from its clock, then draws a random spin and three random
    // corners at distance size from the centre. Location and velocity are the caller's.
    fragment(const float& size, const float& red, const float& green, const float& blue,
             int lifetime, ringMaster** handle);
    fragment(const fragment& other);
    ~fragment() override;

    // Does not read the archive: answers a copy of this fragment.
    BArchivable* Instantiate(BMessage* archive) override;
    void draw(zuffView& view) const override;
    void setupLighting() const override;
    ObjectKind type() const override;
    uint32 gameObjectCode() const override;
    gameObject* duplicate() const override;
    gameObject* duplicateInto(ObjectBlock& block) const override;
    bool collides() const override;
    void move() override;
    virtual bool networks();

    static uint32 sGameObjectCode();

    GLvector iGlvVertex1;
    GLvector iGlvVertex2;
    GLvector iGlvVertex3;
    GLvector iGlvNormal;
    float iGlfEmissionColor[4];
    float iGlfDiffuseColor[4];
    int32 iILifetime;

    static const float sGlfSpecular[4];
    static const float sGlfShininess[4];
};

// A fragment owns nothing: dropping a copy of it needs no destructor.
template <> struct copiesNeedNoDestructor<fragment> : std::true_type
{
};
