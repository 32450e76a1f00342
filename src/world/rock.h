#pragma once

#include "world/Players.h"
#include "world/gameObject.h"

// A spinning target that bounces off everything and breaks up when a shot hits it: into
// smaller rocks and debris when it is big enough, into debris alone otherwise. Scores its
// size.
class rock : public gameObject
{
public:
    // A rock spinning about a random axis; location and velocity are the caller's.
    rock(const float& size, ringMaster** handle);
    rock(const rock& other);
    explicit rock(BMessage* archive);
    ~rock() override;

    BArchivable* Instantiate(BMessage* archive) override;
    void draw(zuffView& view) const override;
    void setupLighting() const override;
    ObjectKind type() const override;
    uint32 gameObjectCode() const override;
    gameObject* duplicate() const override;
    gameObject* duplicateInto(ObjectBlock& block) const override;
    float points() override;
    int32 scoresFor() const override;
    void collisionAction(gameObject& other, const GLvector& mine, const GLvector& theirs) override;

    static uint32 sGameObjectCode();

    static const float sGlfSpecular[4];
    static const float sGlfShininess[4];
    static const float sGlfEmission[4];
    static const float sGlfDiffuse[4];

    // The player whose shot broke it, the first when several hit it in one tick; kNoPlayer
    // while whole. Not archived: another game's rocks score nothing here.
    int32 iIBrokenBy;

protected:
    // A fresh random spin of angle step 0.02 about a random axis.
    void randomSpin();
};

// A rock owns nothing: dropping a copy of it needs no destructor.
template <> struct copiesNeedNoDestructor<rock> : std::true_type
{
};
