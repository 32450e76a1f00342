// The rocks' icospheres drawn for a game view: cut to twentieths, compiled once into a list
// that the display-list cache keeps for that view alone, and forgotten with the view.
#include "DrawingFixture.h"

#include "display/zuffView.h"
#include "graphics/shapes.h"

#include <new>

namespace {

class ViewDisplayListsTest : public DrawingFixture
{
protected:
    std::vector<ObjectPoint> places(const Feedback& feedback) const
    {
        std::vector<ObjectPoint> points;
        for (const FeedbackVertex& v : feedback.allVertices()) {
            points.push_back(place(v));
        }
        return points;
    }

    // The size key of a 4.2 rock, in twentieths.
    static constexpr float kSize = 4.2f;
    static constexpr unsigned int kSizeKey = 84;
};

} // namespace

TEST_F(ViewDisplayListsTest, IcosaThingForView_CutsTheSizeDownToTwentieths)
{
    struct Case
    {
        float size;
        float drawnAs;
    };
    for (const Case& c :
         {Case{2.049f, 2.0f}, Case{1.27f, 1.25f}, Case{3.74f, 3.7f}, Case{3.69f, 3.65f}}) {
        SCOPED_TRACE(c.size);
        zuffView view;
        const Feedback expected = captureFeedback([&] { zuffIcosaThing(c.drawnAs); });
        const Feedback drawn = captureFeedback([&] { zuffIcosaThing(c.size, view); });
        ASSERT_TRUE(drawn.valid);
        const std::vector<ObjectPoint> want = places(expected), got = places(drawn);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); i++) {
            expectNearPoint(got[i], want[i], kPlaceTolerance);
        }
    }
}

TEST_F(ViewDisplayListsTest, IcosaThingForView_DrawnAgain_ReplaysTheSameTrianglesFromTheViewsList)
{
    zuffView view;
    const Feedback first = captureFeedback([&] { zuffIcosaThing(kSize, view); });
    unsigned long list = 0;
    ASSERT_TRUE(view.getDisplayList(kSizeKey, list));
    EXPECT_TRUE(glIsList(static_cast<GLuint>(list)));

    const Feedback again = captureFeedback([&] { zuffIcosaThing(kSize, view); });

    ASSERT_TRUE(again.valid);
    const std::vector<FeedbackVertex> a = first.allVertices(), b = again.allVertices();
    ASSERT_EQ(a.size(), 80u * 3);
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].z, b[i].z);
    }
    view.releaseDisplayLists();
    EXPECT_FALSE(view.getDisplayList(kSizeKey, list));
    EXPECT_FALSE(glIsList(static_cast<GLuint>(list)));
}

TEST_F(ViewDisplayListsTest, IcosaThingOfNegativeSize_DrawsTwentyTrianglesInsteadOfRecursingForever)
{
    zuffView view;
    const Feedback plain = captureFeedback([] { zuffIcosaThing(-4.0f); });
    const Feedback forView = captureFeedback([&] { zuffIcosaThing(-4.0f, view); });
    EXPECT_EQ(plain.count(FeedbackPrimitive::Polygon), 20);
    EXPECT_EQ(forView.count(FeedbackPrimitive::Polygon), 20);
}

// Each game view draws in a context of its own, where another view's list does not exist.
TEST_F(ViewDisplayListsTest, TwoViews_EachCompileTheirOwnList_ReleasingOneLeavesTheOther)
{
    zuffView first, second;
    const Feedback forFirst = captureFeedback([&] { zuffIcosaThing(kSize, first); });
    const Feedback forSecond = captureFeedback([&] { zuffIcosaThing(kSize, second); });
    unsigned long firstList = 0, secondList = 0;
    ASSERT_TRUE(first.getDisplayList(kSizeKey, firstList));
    ASSERT_TRUE(second.getDisplayList(kSizeKey, secondList));
    EXPECT_NE(firstList, secondList);
    EXPECT_EQ(forSecond.count(FeedbackPrimitive::Polygon), 80);

    first.releaseDisplayLists();

    EXPECT_FALSE(glIsList(static_cast<GLuint>(firstList)));
    EXPECT_TRUE(glIsList(static_cast<GLuint>(secondList)));
    unsigned long list = 0;
    EXPECT_TRUE(second.getDisplayList(kSizeKey, list));
    EXPECT_EQ(list, secondList);
    second.releaseDisplayLists();
}

// A view's lists die with its context; a view built later at the same address, with a
// context of its own, must compile its own rather than call a name that is gone.
TEST_F(ViewDisplayListsTest, ViewGone_AViewBuiltInItsPlace_FindsNoListAndCompilesItsOwn)
{
    alignas(zuffView) unsigned char storage[sizeof(zuffView)];
    zuffView* gone = new (storage) zuffView;
    captureFeedback([&] { zuffIcosaThing(kSize, *gone); });
    unsigned long list = 0;
    ASSERT_TRUE(gone->getDisplayList(kSizeKey, list));
    gone->~zuffView();

    zuffView* rebuilt = new (storage) zuffView;
    EXPECT_FALSE(rebuilt->getDisplayList(kSizeKey, list));
    const Feedback drawn = captureFeedback([&] { zuffIcosaThing(kSize, *rebuilt); });
    EXPECT_EQ(drawn.count(FeedbackPrimitive::Polygon), 80);
    EXPECT_TRUE(rebuilt->getDisplayList(kSizeKey, list));
    rebuilt->releaseDisplayLists();
    rebuilt->~zuffView();
}
