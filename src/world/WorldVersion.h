#pragma once

#include "platform/support/SupportDefs.h"

// The version of the world's rules: how the objects move, collide, score and are made, and
// the digest that compares two worlds. Games play together only when theirs is the same, so
// that the same commands make the same world in each; raise it with every change that
// makes a world step otherwise than before.
constexpr uint32 kWorldVersion = 1;
