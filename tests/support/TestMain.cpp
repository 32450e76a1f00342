// Every test program starts here, in a scratch home of its own, so that no test reads or
// writes the user's own files.
#include "ScratchHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ScratchHome home;
    return RUN_ALL_TESTS();
}
