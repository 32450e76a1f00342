#pragma once

// The one light of the game, which depends on no arena: light 0 shining from +y with a
// faint specular colour, enabled together with lighting. The arena's enableLighting and a
// view's first set-up (also of a view that has no arena yet) both use it. Call with the
// drawing view's GL context current.
void enableArenaLight();
