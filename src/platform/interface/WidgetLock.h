#pragma once

// The display server's small lock over what it draws of widgets: view trees, frames,
// labels, texts and values. Widget setters take it briefly on their window's thread; the
// display server holds it while it builds a frame. It is never held while waiting for
// anything else, so neither side can block the other for long.

#include <mutex>

std::recursive_mutex& widget_lock();

typedef std::lock_guard<std::recursive_mutex> WidgetGuard;

// Tells the display server that something it draws has changed.
void widgets_changed();
