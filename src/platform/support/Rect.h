/*
 * Plain float geometry on four public edges: moving and insetting change the rectangle in place
 * and return it for chaining, while the tests leave it alone. Nothing keeps the edges in order, so
 * a rectangle can become invalid, and only IsValid tells.
 */
#pragma once

#include "platform/support/Point.h"

#include <cmath>

// A rectangle whose edges are inclusive, as pixel coordinates are: a rectangle from 0 to 9
// covers ten pixels, yet Width() answers 9. The default rectangle is invalid
// (left > right).
class BRect
{
public:
    float left = 0;
    float top = 0;
    float right = -1;
    float bottom = -1;

    constexpr BRect() = default;
    constexpr BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr BRect(BPoint leftTop, BPoint rightBottom)
        : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y)
    {
    }

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    // Rounds a fractional width up: edges 0 and 9.5 give 10, while 0 and 9 give 9, still one less
    // than the pixels covered.
    int IntegerWidth() const { return static_cast<int>(std::ceil(right - left)); }
    int IntegerHeight() const { return static_cast<int>(std::ceil(bottom - top)); }
    bool IsValid() const { return left <= right && top <= bottom; }
    BPoint LeftTop() const { return BPoint(left, top); }
    BPoint RightBottom() const { return BPoint(right, bottom); }

    void Set(float l, float t, float r, float b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    BRect& OffsetBy(float dx, float dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    BRect& OffsetTo(float x, float y) { return OffsetBy(x - left, y - top); }
    // Too large an inset crosses the edges: 0 to 9 inset by 5 becomes 5 to 4, which is invalid.
    // Negative amounts grow the rectangle.
    BRect& InsetBy(float dx, float dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    bool Contains(BPoint p) const
    {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    // A shared edge counts, being inclusive: 0 to 9 meets 9 to 20 but not 10 to 20.
    bool Intersects(const BRect& r) const
    {
        return IsValid() && r.IsValid() && left <= r.right && r.left <= right && top <= r.bottom &&
               r.top <= bottom;
    }
    bool operator==(const BRect& r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    bool operator!=(const BRect& r) const { return !(*this == r); }
};
