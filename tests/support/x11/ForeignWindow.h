#pragma once

// A window of another program, which takes the keyboard focus while it exists.

#include <string>

struct _XDisplay;

class ForeignWindow
{
public:
    // On the display of that name; empty: $DISPLAY.
    explicit ForeignWindow(const std::string& display = std::string());
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

private:
    _XDisplay* mDisplay;
    unsigned long mWindow = 0;
};
