#pragma once

#include "platform/support/SupportDefs.h"

class BMessage;
class BArchivable;

typedef BArchivable* (*instantiation_func)(BMessage* archive);

// The base of objects that can be stored in a message and rebuilt from it.
class BArchivable
{
public:
    BArchivable() = default;
    explicit BArchivable(BMessage* archive);
    virtual ~BArchivable() = default;

    // Adds the string field "class" with the object's C++ class name (from its run-time
    // type, so "ship" for a ship); subclasses add their own fields around it. Returns B_OK.
    virtual status_t Archive(BMessage* into, bool deep = true) const;
};

// True when the archive's "class" field holds className (its first value).
bool validate_instantiation(BMessage* archive, const char* className);

// The registry of classes that can be rebuilt by name. Registering a name twice keeps the
// later function. Thread-safe.
void register_instantiation_func(const char* className, instantiation_func function);
instantiation_func find_instantiation_func(const char* className);
// Rebuilds an object from an archive through the function registered under its "class";
// null when the field is missing or names no registered class.
BArchivable* instantiate_object(BMessage* archive);

// Registers a class at start-up: static ArchivableRegistration r("ship", ship::Instantiate);
struct ArchivableRegistration
{
    ArchivableRegistration(const char* className, instantiation_func function)
    {
        register_instantiation_func(className, function);
    }
};
