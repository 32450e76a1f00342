#pragma once

#include "world/ObjectKind.h"

#include <ostream>

// A kind by its name in the tests' messages and failed expectations.
inline std::ostream& operator<<(std::ostream& out, ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::kRock:
        return out << "rock";
    case ObjectKind::kProjectile:
        return out << "projectile";
    case ObjectKind::kShip:
        return out << "ship";
    case ObjectKind::kFragment:
        return out << "fragment";
    case ObjectKind::kShieldPowerUp:
        return out << "shield power-up";
    }
    return out << "kind " << static_cast<int>(kind);
}
