#pragma once

// The frame rates that game windows show in their titles ("Quellorbs! - 29") once R has
// turned the display on.

#include "x11/XScreen.h"

#include <string>

struct Rates
{
    size_t measured = 0; // windows that showed a rate
    double mean = 0, lowest = 0, sum = 0;
};

// The mean, the lowest and the sum of the median rates shown by the windows whose titles
// start with prefix, sampled every half second for that long.
Rates medianTitleRates(const XScreen& screen, double seconds, const std::string& prefix);
