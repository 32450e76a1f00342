// Where New Window puts the next game window.
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// Checks that cascadedWindowFrame moves the last frame right and down by one step, keeps its size,
// and starts again at the screen's own left or top edge on the axis where it no longer fits.
TEST(WindowPlacement, NextWindow_AStepRightAndDownWrappingOnTheScreen)
{
    const BRect screen(0, 0, 1023, 767);
    const BRect rightScreen(1024, 100, 2047, 867); // a second screen, right of the first
    struct Case
    {
        const char* what;
        BRect last;
        BRect screen;
        BRect expected;
    };
    // The step is 24. From right edge 999 it reaches 1023, which still fits; from 1010 it would
    // reach 1034, so left returns to 0 while top goes on from 50 to 74.
    const Case cases[] = {
        {"room on both sides", BRect(200, 50, 550, 400), screen, BRect(224, 74, 574, 424)},
        {"touching the right edge after the step", BRect(649, 50, 999, 400), screen,
         BRect(673, 74, 1023, 424)},
        {"past the right edge", BRect(660, 50, 1010, 400), screen, BRect(0, 74, 350, 424)},
        {"past the bottom", BRect(200, 400, 550, 750), screen, BRect(224, 0, 574, 350)},
        {"past both", BRect(660, 400, 1010, 750), screen, BRect(0, 0, 350, 350)},
        {"past both on a screen away from the origin", BRect(1700, 500, 2040, 860), rightScreen,
         BRect(1024, 100, 1364, 460)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BRect next = cascadedWindowFrame(c.last, c.screen);
        EXPECT_FLOAT_EQ(c.expected.left, next.left);
        EXPECT_FLOAT_EQ(c.expected.top, next.top);
        EXPECT_FLOAT_EQ(c.expected.right, next.right);
        EXPECT_FLOAT_EQ(c.expected.bottom, next.bottom);
    }
}

} // namespace
