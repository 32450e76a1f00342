#pragma once

// What an object rebuilt from an archive must hold to take part in a game. Archives come
// from outside (datagrams from other players), so a rebuilt object is checked before it
// joins an arena: its numbers must be finite and within what a game can produce, or the
// arithmetic of collisions, bursts and walls would run away (a burst of a rock of size
// 1e-45 never spends its budget; a ship of size 1e38 overflows it).

class BMessage;

namespace archiveLimits {

// Sizes of anything in a game lie far inside these: debris of the smallest rocks measures
// about 0.16, the biggest rock about 7, and nothing can be larger than half the box.
constexpr float kSmallestSize = 0.01f;
constexpr float kLargestSize = 25;
// Pieces of a burst may start outside the box and drift in; none starts this far out.
constexpr float kFarthestCoordinate = 100;
// In box units per tick: faster than this an object would cross the box in one tick.
constexpr float kFastestSpeed = 50;
// Orientations are unit quaternions up to rounding.
constexpr float kUnitTolerance = 0.01f;
constexpr int kMostWallContacts = 3;
constexpr float kColourCycle = 3;
constexpr int kHighestIdentifier = 2500;

} // namespace archiveLimits

// Whether the fields every game object archives describe a playable object: location,
// velocity, size, mass, both orientations and identifier. Missing fields read as the
// archive constructors read them.
bool gameObjectArchiveIsPlayable(const BMessage* archive);
// The same plus the ship's shields.
bool shipArchiveIsPlayable(const BMessage* archive);
// The same plus the projectile's wall contacts and colour phases.
bool projectileArchiveIsPlayable(const BMessage* archive);
