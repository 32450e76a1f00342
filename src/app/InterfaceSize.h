#pragma once

// The scale the widget windows are drawn at for the options' interface size: a fixed size is
// its share of the windows' own size; automatic asks, in this order, the environment's
// QUELLORBS_SCALE, the X resources' Xft.dpi, the screen's resolution, and else takes 1.

#include "protocol/OptionFields.h"

#include <string>

// What an automatic size is made from: the value of QUELLORBS_SCALE (null when it is not
// set), and the resolutions the desktop gives in dots per inch (0 for one it does not).
struct scaleSources
{
    const char* environment = nullptr;
    float xResourcesDpi = 0;
    float screenDpi = 0;
};

// The resolution at which the widget windows are drawn as they are laid out.
constexpr float kLayoutDpi = 96;

// The scale of an automatic size. QUELLORBS_SCALE when it is set and is a factor (1.5) or a
// share (150%) from 0.5 to 4; else the first resolution given, over kLayoutDpi, to the
// nearest quarter and from 1 to 4 (a desktop that claims less than kLayoutDpi most often
// does not know its screen); else 1. A QUELLORBS_SCALE that is set but not taken has the
// reason in refusal; otherwise refusal is left empty.
float automaticScale(const scaleSources& sources, std::string* refusal);

// The scale of an interface size, asking the environment and the display link for an
// automatic one; a refused QUELLORBS_SCALE is said on standard error. On the application's
// loop.
float interfaceScaleOf(interfaceSize size);
