/*
 * The clock becomes the system clock once built, until its destructor passes null.
 */
#include "TestClock.h"

TestClock::TestClock(bigtime_t start) : mNow(start)
{
    set_system_clock(this);
}

TestClock::~TestClock()
{
    set_system_clock(nullptr);
}
