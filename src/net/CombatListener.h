#pragma once

#include "net/OpponentListener.h"

// The game's listener: it receives projectiles and ships.
class CombatListener : public OpponentListener
{
public:
    CombatListener(zuffMoveThread* driver, int port);
    CombatListener(zuffMoveThread* driver, const BNetAddress& bindAddress);
    ~CombatListener() override;

    // A projectile of size 1.0, then a ship of size 2.5, built with their ordinary
    // constructors (the ship reports its shields and plays the new-game sound).
    void CreateGoPrototypes() override;
};
