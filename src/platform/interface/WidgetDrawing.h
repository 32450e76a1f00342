#pragma once

// Holding back the drawing of widget windows. A program that makes its widget windows and
// then its GL windows at start holds it in between, so that the widgets' first frame, drawn
// by the same display thread that makes every native window and GL context, does not delay
// the GL windows. The windows shown meanwhile are drawn once it is let go. Holds do not
// nest; without a screen it does nothing. Safe from any thread.
void hold_widget_drawing(bool held);
