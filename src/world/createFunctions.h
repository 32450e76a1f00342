#pragma once

// The factories that the arena's sphereScatter fills the box with: each builds an object of
// the given size with the handle, sets its location and velocity, and returns it.

class GLvector;
class gameObject;
class ringMaster;

typedef gameObject* (*gameObjectFactory)(const GLvector& location, const GLvector& velocity,
                                         const float& size, ringMaster** handle);

// A rock, or one time in twenty a shield power-up.
gameObject* createRock(const GLvector& location, const GLvector& velocity, const float& size,
                       ringMaster** handle);
// Rock-coloured debris that lives 40 ticks.
gameObject* createRockFragment(const GLvector& location, const GLvector& velocity,
                               const float& size, ringMaster** handle);
// Hull-coloured debris that lives 100 to 349 ticks.
gameObject* createShipFragment(const GLvector& location, const GLvector& velocity,
                               const float& size, ringMaster** handle);
