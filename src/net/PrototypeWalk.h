#pragma once

#include "platform/support/SupportDefs.h"

class BList;
class BMessage;
class gameObject;

// Rebuilds an object of the given kind from its archive with the prototype of that kind.
// The walk looks at the prototypes from the front; every prototype looked at, the
// matching one included, moves to the end in the order looked at, and those after the
// match keep their places in front. Answers null (the payload is dropped) when no
// prototype has the kind or the prototype refuses the archive. The caller owns the object.
gameObject* rebuildFromPrototypes(BList& prototypes, int32 kind, BMessage* archive);
