#pragma once

// Waiting for what another thread or process does, without a fixed sleep.

#include <chrono>
#include <functional>

// How long a wait lasts before the test gives up. Generous: it only matters when something
// is wrong, and sanitizer builds on a loaded machine are slow.
constexpr std::chrono::milliseconds kPatience{20000};

// Looks at condition until it holds or timeout has passed; true when it held. Between two
// looks it pauses 10 ms, or as long as the last look took if that was longer, so that a
// costly look (a screen capture) leaves most of the machine to what it waits for.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = kPatience);
