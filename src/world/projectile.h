#pragma once

#include "world/Players.h"
#include "world/gameObject.h"

// A shot: a small spinning cube whose glow cycles blue, red, green. Used up on its third
// wall contact or its first hit on anything but a shield power-up.
class projectile : public gameObject
{
public:
    // Three wall contacts left, mass 0.35; location and velocity are the caller's.
    projectile(const float& size, ringMaster** handle);
    projectile(const projectile& other);
    explicit projectile(BMessage* archive);
    ~projectile() override;

    BArchivable* Instantiate(BMessage* archive) override;
    void draw(zuffView& view) const override;
    void setupLighting() const override;
    ObjectKind type() const override;
    uint32 gameObjectCode() const override;
    gameObject* duplicate() const override;
    gameObject* duplicateInto(ObjectBlock& block) const override;
    bool NetCreates() const override;
    void collisionAction(gameObject& other, const GLvector& mine, const GLvector& theirs) override;
    void wallCollisionAction() override;
    void move() override;

    status_t Archive(BMessage* into, bool deep = true) const override;

    static uint32 sGameObjectCode();

    projectile& operator=(const projectile& other);
    void copyData(const projectile& other);
    // Writes red, green and blue of color for the phase, then advances the phase by 0.06,
    // wrapping above 3.
    void setColor(float* color, float& phase);

    int32 iISpin;
    int32 iIWallCollisions;
    float iFColorCounter1;
    float iGlfEmissionColor[4];
    float iGlfDiffuseColor[4];
    float iFEmission;
    float iFDiffuse;
    // The player whose ship fired it, who scores the rock it breaks; kNoPlayer for a shot
    // rebuilt from another game's archive.
    int32 iIShooter;

    static const float sGlfSpecular[4];
    static const float sGlfShininess[4];
};

// A shot owns nothing: dropping a copy of it needs no destructor.
template <> struct copiesNeedNoDestructor<projectile> : std::true_type
{
};
