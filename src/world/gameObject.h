#pragma once

#include "controls/commandObject.h"
#include "math/GLvector.h"
#include "math/quaternion.h"
#include "platform/app/Archivable.h"
#include "platform/kernel/OS.h"
#include "sound/gameSound.h"
#include "world/ObjectBlock.h"
#include "world/ObjectKind.h"

#include <atomic>
#include <new>
#include <type_traits>
#include <typeinfo>

class BMessage;
class ringMaster;
class soundThread;
class zuffView;

// Whether the copies of a class of game object in a snapshot's block may be dropped without
// running their destructor: only for a class whose destructor, and those of its members and
// bases, do nothing. Classes that do not say so have theirs run.
template <class Object> struct copiesNeedNoDestructor : std::false_type
{
};

// The base of everything in the arena: a sphere with a location, a velocity (its
// "momentum", in box units per tick), a mass and a spinning orientation, inside the cube
// that spans -25..25 on every axis.
//
// Objects belong to an arena; an object that must go asks the arena through its handle
// (deleteObject) and is deleted at the next flush, never by itself. The live arena's
// objects are touched only on the simulation thread; their copies are read by the views.
class gameObject : public commandObject, public BArchivable
{
public:
    // Both orientations the identity, mass size^3 * 3.1415, a fresh identifier. The
    // location and the velocity are left for the creator to set.
    gameObject(const float& size, ringMaster** handle);
    // Reads every archived field and keeps the archived identifier; the handle stays
    // null until the object joins an arena.
    explicit gameObject(BMessage* archive);
    // Same identifier and handle as the original.
    gameObject(const gameObject& other);
    ~gameObject() override;

    void command(unsigned char command) override;
    // A new object of the receiver's class built from an archive (used on prototypes).
    virtual BArchivable* Instantiate(BMessage* archive) = 0;
    // Draws with GL for a view; runs on a copy, in the view's thread.
    virtual void draw(zuffView& view) const = 0;
    virtual void setupLighting() const = 0;
    virtual ObjectKind type() const = 0;
    virtual uint32 gameObjectCode() const = 0;
    // A heap copy of the object's own class, same identifier and handle; the caller owns it.
    virtual gameObject* duplicate() const = 0;
    virtual gameObject& operator=(const gameObject& other);
    // What removing the object adds to the score.
    virtual float points();
    // The player those points go to in a game played together; kNoPlayer for none.
    virtual int32 scoresFor() const;
    virtual bool NetCreates() const;
    virtual bool collides() const;
    // The reaction to an overlap found by collisionCheck; mine and theirs are the two
    // velocity components along the line of centres.
    virtual void collisionAction(gameObject& other, const GLvector& mine, const GLvector& theirs);
    // Called on every tick the object is found beyond a wall, once per axis.
    virtual void wallCollisionAction();
    virtual void move();
    // Sets up the GL camera from the object (only objects that can be a viewpoint do).
    virtual void pointCamera(const quaternion& view);
    // duplicate()'s copy built in block, for a snapshot that holds all its copies in one
    // block: the block's owner destroys it in place and never deletes it. Null when the
    // block is full or the class copies only through duplicate(), which the caller then uses.
    virtual gameObject* duplicateInto(ObjectBlock& block) const;

    status_t Archive(BMessage* into, bool deep = true) const override;

    // True when the two spheres overlapped: both are pushed apart and both react.
    bool collisionCheck(gameObject& other);
    // Gives the object the acting world's next identifier, 1..2500 then 0 again.
    void GetNewId();
    gameObject& addLoc(const GLvector& offset);
    gameObject& addMom(const GLvector& change);
    GLvector GlvLocation() const;
    GLvector GlvMomentum() const;
    gameObject& setLocation(const float& x, const float& y, const float& z);
    gameObject& setMom(const float& x, const float& y, const float& z);
    void getLocation(float& x, float& y, float& z);
    // Posts a 'play' request to the registered sound player; nothing without one.
    void playSound(gameSound sound);
    static void setSoundThread(soundThread* player);

    float iGlfX, iGlfY, iGlfZ;
    float iGlfXMom, iGlfYMom, iGlfZMom;
    float iGlfSize;
    float iGlfMass;
    quaternion iQOrientation;
    quaternion iQOrientationChange;
    // Leads to the simulation driver's pointer to the live arena; never owned.
    ringMaster** iRingMasterHandle;
    int16 iI16GoId;
    bool mBNetUpdates;

    static const float iGlfXMax;
    static const float iGlfYMax;
    static const float iGlfZMax;
    // Registered on the application thread while the simulation may already post.
    static std::atomic<soundThread*> sSoundThread;

protected:
    // duplicateInto for the class Self, through its copy constructor. Null for an object of
    // a subclass of Self that does not override duplicateInto, which would be cut down.
    template <class Self> gameObject* duplicateAs(ObjectBlock& block) const
    {
        if (typeid(*this) != typeid(Self))
            return nullptr;
        void* storage = block.allocate(sizeof(Self), alignof(Self));
        if (storage == nullptr)
            return nullptr;
        Self* copy = new (storage) Self(static_cast<const Self&>(*this));
        if (!copiesNeedNoDestructor<Self>::value)
            block.keepForDestruction(copy);
        return copy;
    }
};
