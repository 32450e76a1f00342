#pragma once

// The kinds of game object, as gameObject::type() answers them. The values are the kinds'
// own numbers, which a kind stored or sent as an integer keeps.
enum class ObjectKind
{
    kRock = 0,
    kProjectile = 1,
    kShip = 2,
    kFragment = 3,
    kShieldPowerUp = 4,
};
