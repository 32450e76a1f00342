#pragma once

// A point read back from GL against the one expected, each coordinate within a tolerance.

#include "Feedback.h"

#include <gtest/gtest.h>

inline void expectNearPoint(const ObjectPoint& actual, const ObjectPoint& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
