/*
 * Picks a prototype by kind code, rotating the list as it searches, and lets it build the object.
 */
#include "net/PrototypeWalk.h"

#include "platform/support/List.h"
#include "world/gameObject.h"

gameObject* rebuildFromPrototypes(BList& prototypes, int32 kind, BMessage* archive)
{
    gameObject* match = nullptr;
    int32 count = prototypes.CountItems();
    for (int32 looked = 0; looked < count && match == nullptr; looked++) {
        // With kinds 1, 2, 3 and a search for 2, the list becomes 3, 1, 2. A search that finds
        // nothing turns it full circle, back to its first order.
        gameObject* prototype = static_cast<gameObject*>(prototypes.RemoveItem(int32(0)));
        prototypes.AddItem(prototype);
        if (prototype->gameObjectCode() == static_cast<uint32>(kind))
            match = prototype;
    }
    if (match == nullptr)
        return nullptr;
    BArchivable* rebuilt = match->Instantiate(archive);
    gameObject* object = dynamic_cast<gameObject*>(rebuilt);
    // Something was built that is not a gameObject; it is freed here because the caller sees only
    // null. Deleting a null result does nothing.
    if (object == nullptr)
        delete rebuilt;
    return object;
}
