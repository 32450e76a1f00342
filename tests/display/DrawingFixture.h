#pragma once

// An off-screen context looking straight at arena coordinates (an orthographic view of the
// cube from -30 to 30 on every axis), an arena of the test's own with its handle, and a
// view to draw for.

#include "Feedback.h"
#include "OffscreenGL.h"
#include "PointExpectations.h"

#include "display/zuffView.h"
#include "world/ringMaster.h"

#include <gtest/gtest.h>

#include <cmath>

class DrawingFixture : public ::testing::Test
{
protected:
    static constexpr float kExtent = 30;
    static constexpr float kPlaceTolerance = 2e-3f;

    DrawingFixture() : mArena(new ringMaster(&mArena)) {}
    ~DrawingFixture() override { delete mArena; }

    void SetUp() override
    {
        ASSERT_TRUE(mGL.isCurrent());
        loadObjectSpaceView(mGL.width(), mGL.height(), kExtent);
    }

    ringMaster** handle() { return &mArena; }

    ObjectPoint place(const FeedbackVertex& v) const
    {
        return toObjectSpace(v, mGL.width(), mGL.height(), kExtent);
    }

    static float distance(const ObjectPoint& a, float x, float y, float z)
    {
        return std::sqrt((a.x - x) * (a.x - x) + (a.y - y) * (a.y - y) + (a.z - z) * (a.z - z));
    }

    OffscreenGL mGL;
    ringMaster* mArena;
    zuffView mView;
};

inline void expectPlace(const ObjectPoint& actual, float x, float y, float z, float tolerance)
{
    expectNearPoint(actual, ObjectPoint{x, y, z}, tolerance);
}
