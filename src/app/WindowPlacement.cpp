/*
 * Offsets a frame diagonally, wrapping each axis separately.
 */
#include "app/WindowPlacement.h"

BRect cascadedWindowFrame(BRect last, BRect screen)
{
    BRect next = last;
    next.OffsetBy(kWindowCascadeStep, kWindowCascadeStep);
    // With a screen ending at 1023, right edge 1000 becomes 1024 and wraps.
    if (next.right > screen.right)
        next.OffsetTo(screen.left, next.top);
    if (next.bottom > screen.bottom)
        next.OffsetTo(next.left, screen.top);
    return next;
}
