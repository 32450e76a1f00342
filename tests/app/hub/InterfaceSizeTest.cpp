// Where an automatic interface size takes its scale from: QUELLORBS_SCALE, then the X
// resources' Xft.dpi, then the screen's resolution, then 1.
#include "app/InterfaceSize.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InterfaceSizeTest, AutomaticScale_TakesTheFirstSourceThatSaysOne)
{
    struct Case
    {
        const char* environment;
        float xResourcesDpi;
        float screenDpi;
        float scale;
        bool refused; // QUELLORBS_SCALE set but not taken
    };
    const Case cases[] = {
        {nullptr, 0, 0, 1, false},       // nothing says: as laid out
        {"2", 144, 192, 2, false},       // the environment before the desktop
        {"150%", 0, 0, 1.5f, false},     // a share
        {" 1.25 ", 0, 96, 1.25f, false}, // blanks around it
        {"0.5", 0, 0, 0.5f, false},      // the environment may make it smaller
        {"4", 0, 0, 4, false},           //   or as large as may be
        {"", 144, 0, 1.5f, false},       // set empty is not set
        {"large", 144, 0, 1.5f, true},   // refused: the desktop's
        {"5", 0, 192, 2, true},          // out of range
        {"0.25", 0, 0, 1, true},
        {"2x", 0, 0, 1, true},
        {"nan", 0, 0, 1, true},
        {nullptr, 144, 192, 1.5f, false}, // Xft.dpi before the screen's
        {nullptr, 96, 192, 1, false},     //   even when it says the layout's own
        {nullptr, 0, 192, 2, false},      // the screen's
        {nullptr, 110, 0, 1.25f, false},  // to the nearest quarter
        {nullptr, 72, 0, 1, false},       // never below the layout's size
        {nullptr, 0, 960, 4, false},      //   nor above 4
        {nullptr, -1, 144, 1.5f, false},  // a resolution below 0 says nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.environment ? c.environment : "(unset)") + ", " +
                     std::to_string(c.xResourcesDpi) + ", " + std::to_string(c.screenDpi));
        scaleSources sources;
        sources.environment = c.environment;
        sources.xResourcesDpi = c.xResourcesDpi;
        sources.screenDpi = c.screenDpi;
        std::string refusal = "left over";
        EXPECT_FLOAT_EQ(c.scale, automaticScale(sources, &refusal));
        if (c.refused)
            EXPECT_EQ("QUELLORBS_SCALE=\"" + std::string(c.environment) +
                          "\" is not a scale from 0.5 to 4 (or 50% to 400%)",
                      refusal);
        else
            EXPECT_EQ("", refusal);
    }
}

} // namespace
