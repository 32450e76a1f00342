/*
 * Checks how an object is turned into a BMessage and back. Archiving stores the object's class
 * name under "class"; instantiating looks that name up in a registry of functions, and the
 * function found checks the name again before it builds the object. A class has to be registered
 * before its archives can be rebuilt, and whoever asks for the object owns it.
 */
#include "platform/app/Archivable.h"
#include "platform/app/Message.h"

#include <gtest/gtest.h>

#include <memory>

class sampleThing : public BArchivable
{
public:
    sampleThing() = default;
    explicit sampleThing(BMessage* archive) : BArchivable(archive)
    {
        archive->FindInt32("iISize", &iISize);
    }

    status_t Archive(BMessage* into, bool deep = true) const override
    {
        // The base call adds the class name; without it instantiate_object would have nothing to
        // look up.
        BArchivable::Archive(into, deep);
        into->AddInt32("iISize", iISize);
        return B_OK;
    }

    static BArchivable* Instantiate(BMessage* archive)
    {
        // This name must match both the one the base class archives and the one used for
        // registration.
        if (!validate_instantiation(archive, "sampleThing"))
            return nullptr;
        return new sampleThing(archive);
    }

    int32 iISize = 3;
};

// Adds nothing of its own, so the name in its archive can only come from the base class. It sits
// at global scope, which makes its full name just namedThing.
struct namedThing : public BArchivable
{
};

TEST(Archivable, Archive_AddsClassNameOfTheObjectsOwnClass)
{
    namedThing thing;
    // Called through the base type, to show that the object's real class decides the name.
    const BArchivable& base = thing;
    BMessage archive;
    EXPECT_EQ(base.Archive(&archive), B_OK);
    const char* name = nullptr;
    ASSERT_EQ(archive.FindString("class", &name), B_OK);
    EXPECT_STREQ(name, "namedThing");
}

TEST(Archivable, ValidateInstantiation_AcceptsOnlyTheNamedClass)
{
    BMessage archive;
    EXPECT_FALSE(validate_instantiation(&archive, "rock"));
    archive.AddString("class", "rock");
    EXPECT_TRUE(validate_instantiation(&archive, "rock"));
    EXPECT_FALSE(validate_instantiation(&archive, "ship"));
    EXPECT_FALSE(validate_instantiation(nullptr, "rock"));

    BMessage wrongType;
    // The field exists but holds a number, which must count as no class name at all.
    wrongType.AddInt32("class", 1);
    EXPECT_FALSE(validate_instantiation(&wrongType, "rock"));
}

TEST(Archivable, RegisteredClass_RebuiltFromItsArchive)
{
    register_instantiation_func("sampleThing", sampleThing::Instantiate);
    sampleThing original;
    // Differs from the default of 3, so a rebuilt object that skipped its archive would be
    // noticed.
    original.iISize = 42;
    BMessage archive;
    original.Archive(&archive);

    std::unique_ptr<BArchivable> rebuilt(instantiate_object(&archive));
    auto* thing = dynamic_cast<sampleThing*>(rebuilt.get());
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->iISize, 42);
    EXPECT_EQ(find_instantiation_func("sampleThing"), &sampleThing::Instantiate);
}

TEST(Archivable, ArchiveWithoutKnownClass_InstantiatesNothing)
{
    BMessage noClass;
    EXPECT_EQ(instantiate_object(&noClass), nullptr);
    BMessage unknown;
    unknown.AddString("class", "neverRegistered");
    EXPECT_EQ(instantiate_object(&unknown), nullptr);
    EXPECT_EQ(instantiate_object(nullptr), nullptr);
    EXPECT_EQ(find_instantiation_func("neverRegistered"), nullptr);
}
