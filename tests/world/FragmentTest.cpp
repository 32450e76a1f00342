#include "ArenaFixture.h"
#include "ObjectKindPrinting.h"

#include "world/createFunctions.h"
#include "world/fragment.h"
#include "world/ringMaster.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdlib>

namespace {

class FragmentTest : public ArenaFixture
{
protected:
    // This name hides the fixture's own overloads of inPlay, so the call below has to be
    // qualified. At 0.1 per move even 40 moves take the piece only to about x = 4, well short of a
    // wall.
    fragment* inPlay(int lifetime)
    {
        return ArenaFixture::inPlay(new fragment(1.5f, 1, 0.71f, 0.2f, lifetime, &live), 0, 0.1f);
    }
};

struct LifetimeCase
{
    int lifetime;
    // At least 1, since removal happens during a move: a lifetime of 0 ends on the first move,
    // just as a lifetime of 1 does.
    int movesUntilGone;
};

std::ostream& operator<<(std::ostream& out, const LifetimeCase& c)
{
    return out << "lifetime " << c.lifetime;
}

class Lifetime : public FragmentTest, public ::testing::WithParamInterface<LifetimeCase>
{
};

TEST_P(Lifetime, Fragment_RemovedByItsLastMove)
{
    fragment* debris = inPlay(GetParam().lifetime);
    for (int move = 1; move <= GetParam().movesUntilGone; move++) {
        // Checking before each move pins the exact moment: with a lifetime of 40 the piece must
        // still be listed before move 40 and be gone after it.
        ASSERT_TRUE(arena->iBlObjects.HasItem(debris)) << "before move " << move;
        arena->moveObjects();
    }
    EXPECT_FALSE(arena->iBlObjects.HasItem(debris));
    EXPECT_EQ(arena->iGlfScore, 0);
}

INSTANTIATE_TEST_SUITE_P(FragmentTest, Lifetime,
                         ::testing::Values(LifetimeCase{40, 40}, LifetimeCase{1, 1},
                                           LifetimeCase{0, 1}));

void expectTriangleOnSphere(const fragment& debris, float size)
{
    for (const GLvector* corner : {&debris.iGlvVertex1, &debris.iGlvVertex2, &debris.iGlvVertex3})
        EXPECT_NEAR(corner->magnitude(), size, 1e-5);
    // A normal at right angles to two edges that share a corner is at right angles to the whole
    // face. The dot products get a looser tolerance because the edges can be up to twice the size
    // long, which scales up the rounding error.
    EXPECT_NEAR(debris.iGlvNormal.magnitude(), 1, 1e-5);
    EXPECT_NEAR(debris.iGlvNormal.dot(debris.iGlvVertex2 - debris.iGlvVertex1), 0, 1e-4);
    EXPECT_NEAR(debris.iGlvNormal.dot(debris.iGlvVertex3 - debris.iGlvVertex1), 0, 1e-4);
}

TEST_F(FragmentTest, New_CornersOnSphereOfItsSizeAndUnitNormal)
{
    for (int i = 0; i < 20; i++) {
        // Without a new clock reading each piece would be seeded alike, and the loop would check
        // one triangle 20 times.
        clock.advance(1);
        fragment debris(1.5f, 0.75f, 1, 0.5f, 100, &live);
        expectTriangleOnSphere(debris, 1.5f);
        EXPECT_FLOAT_EQ(debris.iGlfMass, 0.15f);
        // The scalar part of a unit quaternion is the cosine of half the angle, so this is a turn
        // of 0.1 radians per move.
        EXPECT_FLOAT_EQ(debris.iQOrientationChange.iFQ, std::cos(0.05f));
        EXPECT_FALSE(debris.collides());
    }
}

// A clock reading from which fragment's reseed draws the same first two corners.
bigtime_t clockGivingCoincidentCorners()
{
    for (bigtime_t time = 1;; time++) {
        WorldRandom random;
        random.seed(static_cast<unsigned int>(time));
        int draws[6];
        for (int& draw : draws)
            draw = random.next() % 1000;
        if (draws[2] == draws[4] && draws[3] == draws[5])
            return time;
    }
}

TEST_F(FragmentTest, CoincidentCorners_NormalStillUnitAndFinite)
{
    clock.set(clockGivingCoincidentCorners());
    fragment debris(1.5f, 1, 1, 1, 10, &live);
    // Confirms that the two corners really coincide; otherwise the checks below would pass on an
    // ordinary triangle and prove nothing.
    ASSERT_EQ(debris.iGlvVertex1.iGlfX, debris.iGlvVertex2.iGlfX);
    ASSERT_EQ(debris.iGlvVertex1.iGlfZ, debris.iGlvVertex2.iGlfZ);
    EXPECT_TRUE(std::isfinite(debris.iGlvNormal.iGlfX));
    EXPECT_NEAR(debris.iGlvNormal.magnitude(), 1, 1e-5);
}

TEST_F(FragmentTest, Duplicate_SameTriangleColoursAndLifeLeft)
{
    fragment* debris = inPlay(40);
    arena->moveObjects();
    gameObject* copy = debris->duplicate();
    auto* same = static_cast<fragment*>(copy);
    EXPECT_EQ(same->iILifetime, 39);
    EXPECT_EQ(same->iI16GoId, debris->iI16GoId);
    EXPECT_EQ(same->iGlvVertex3.iGlfY, debris->iGlvVertex3.iGlfY);
    EXPECT_EQ(same->iGlvNormal.iGlfZ, debris->iGlvNormal.iGlfZ);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(same->iGlfEmissionColor[i], debris->iGlfEmissionColor[i]);
        EXPECT_EQ(same->iGlfDiffuseColor[i], debris->iGlfDiffuseColor[i]);
    }
    delete copy;

    BArchivable* prototypeCopy = debris->Instantiate(nullptr);
    EXPECT_NE(dynamic_cast<fragment*>(prototypeCopy), nullptr);
    delete prototypeCopy;
}

struct FactoryCase
{
    gameObjectFactory factory;
    float red, green, blue;
    // Both bounds are inclusive. Equal bounds mean a fixed lifetime, which is also how the printed
    // name tells the two kinds apart.
    int shortest, longest;
};

std::ostream& operator<<(std::ostream& out, const FactoryCase& c)
{
    return out << (c.shortest == c.longest ? "rock fragments" : "ship fragments");
}

class FragmentFactory : public FragmentTest, public ::testing::WithParamInterface<FactoryCase>
{
};

TEST_P(FragmentFactory, Factory_ColoursAndLifetimesOfItsKind)
{
    const FactoryCase& c = GetParam();
    GLvector location(1, 2, 3), velocity(0, 0.5f, 0);
    int shortest = 1000, longest = 0;
    for (int i = 0; i < 300; i++) {
        clock.advance(1);
        gameObject* made = c.factory(location, velocity, 0.8f, &live);
        auto* debris = static_cast<fragment*>(made);
        EXPECT_EQ(debris->type(), ObjectKind::kFragment);
        EXPECT_EQ(debris->iGlfZ, 3);
        EXPECT_EQ(debris->iGlfYMom, 0.5f);
        EXPECT_EQ(debris->iGlfDiffuseColor[0], c.red);
        EXPECT_EQ(debris->iGlfEmissionColor[1], c.green);
        EXPECT_EQ(debris->iGlfDiffuseColor[2], c.blue);
        EXPECT_EQ(debris->iGlfEmissionColor[3], 1);
        shortest = std::min(shortest, debris->iILifetime);
        longest = std::max(longest, debris->iILifetime);
        delete made;
    }
    EXPECT_GE(shortest, c.shortest);
    EXPECT_LE(longest, c.longest);
    EXPECT_LT(shortest, longest + (c.shortest == c.longest ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    FragmentTest, FragmentFactory,
    ::testing::Values(FactoryCase{createShipFragment, 0.75f, 1, 0.5f, 100, 349},
                      FactoryCase{createRockFragment, 1, 0.71f, 0.2f, 40, 40}));

} // namespace
