#include "net/CombatListener.h"

#include "world/projectile.h"
#include "world/ship.h"

CombatListener::CombatListener(zuffMoveThread* driver, int port) : OpponentListener(driver, port) {}

CombatListener::CombatListener(zuffMoveThread* driver, const BNetAddress& bindAddress)
    : OpponentListener(driver, bindAddress)
{
}

CombatListener::~CombatListener()
{
    // The listener thread calls CreateGoPrototypes of this class: it must end first.
    stopListening();
}

void CombatListener::CreateGoPrototypes()
{
    AddPrototype(new projectile(1.0f, CurrentRmHandle()));
    AddPrototype(new ship(2.5f, CurrentRmHandle()));
}
