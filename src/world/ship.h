#pragma once

#include "world/Players.h"
#include "world/gameObject.h"

#include <atomic>

// The player's craft: thrusts along its own axes, turns in fixed steps, fires shots at a
// limited rate, loses shields on impacts and bursts into fragments when they are gone.
// Reports its shields to the application with 'shld': when built by size, and after each
// collision while it takes the player's input. Runs on the simulation thread; views draw
// its copies.
class ship : public gameObject
{
public:
    // Shields when full; collisions take them away, shield power-ups bring them back.
    static constexpr float kFullShields = 10;

    // A ship at rest with full shields; plays the new-game sound and posts 'shld' 1.0.
    ship(const float& size, ringMaster** handle);
    ship(const ship& other);
    explicit ship(BMessage* archive);
    ~ship() override;

    void command(unsigned char command) override;
    BArchivable* Instantiate(BMessage* archive) override;
    void draw(zuffView& view) const override;
    void setupLighting() const override;
    ObjectKind type() const override;
    uint32 gameObjectCode() const override;
    gameObject* duplicate() const override;
    gameObject* duplicateInto(ObjectBlock& block) const override;
    void collisionAction(gameObject& other, const GLvector& mine, const GLvector& theirs) override;
    void move() override;
    void pointCamera(const quaternion& view) override;
    virtual bool NetUpdates() const;

    status_t Archive(BMessage* into, bool deep = true) const override;

    static uint32 sGameObjectCode();

    ship& operator=(const ship& other);
    void copyData(const ship& other);
    // Recomputes the nose, up and left vectors from iQOrientation.
    void updateDirectionVectors();
    void orient() const;
    void getTargetVector(float& x, float& y, float& z);
    // Posts the shield level to the application again, as a new ship does.
    void reportShields() const;
    // Plays the engine sound, at most once per half second.
    void engineSound();

    GLvector iGlvTarget;
    GLvector iGlvUp;
    GLvector iGlvLeft;
    int32 iIShieldDisplayCounter;
    float iGlfShieldsLeft;
    bigtime_t iBtLastFire;
    bigtime_t iBtLastEngineSound;
    // Whose ship it is: 0 for the ship of a new game, the player's number in a game played
    // together, kNoPlayer for one rebuilt from another game's archive. Its shots carry it.
    int32 iIPlayer;

    // Turn steps and the camera's half turn; identities until the first ship is built by
    // size, constant afterwards.
    static quaternion iQLeft;
    static quaternion iQRight;
    static quaternion iQUp;
    static quaternion iQDown;
    static quaternion iQClockwise;
    static quaternion iQCounterClockwise;
    static quaternion iQOneEighty;
    // Ships are built and destroyed on several threads (copies die with their snapshots).
    static std::atomic<int32> iIShipCount;
    static const float sGlfSpecular[4];
    static const float sGlfShininess[4];
    static const float sGlfEmission[4];
    static const float sGlfDiffuse[4];

private:
    // Adds amount times direction to the velocity and sounds the engine.
    void thrust(const GLvector& direction, float amount);
    // Fires a shot ahead of the nose unless the last one is 0.2 s old or less.
    void fire();
    // Whether the arena sends the player's commands to this ship.
    bool takesInput() const;
};
