#pragma once

// The widget painter of the display server: draws with Dear ImGui into the window whose
// frame the server is building. Used on the display thread only.
//
// The views give it places and sizes in their own units; it draws them scale times as large
// in ImGui's coordinates (SDL's window coordinates), and answers measures of text in units
// again. The current ImGui context's fonts are rasterised at scale times density their
// sizes at scale 1, density being the drawable's pixels per window coordinate.

#include "platform/interface/WidgetPainter.h"

struct ImFont;
struct ImVec2;

class ImGuiPainter : public WidgetPainter
{
public:
    ImGuiPainter(const BView* focus, float scale, float density)
        : WidgetPainter(focus), mScale(scale), mDensity(density)
    {
    }

    void fill(const BRect& rect, rgb_color color) override;
    void stroke(const BRect& rect, rgb_color color, float thickness) override;
    void fillCircle(BPoint centre, float radius, rgb_color color) override;
    void fillPolygon(const std::vector<BPoint>& corners, rgb_color color) override;
    void text(BPoint leftTop, const char* text, rgb_color color, float points, const BRect& clip,
              float wrapWidth) override;
    float textWidth(const char* text, float points) const override;
    float lineHeight(float points) const override;
    bool button(const void* id, const BRect& rect, const char* label, float points,
                bool enabled) override;
    bool clickArea(const void* id, const BRect& rect) override;
    bool checkBox(const void* id, const BRect& rect, const char* label, bool checked, float points,
                  bool enabled) override;
    SliderInput slider(const void* id, const BRect& rect, int32 value, int32 minValue,
                       int32 maxValue, bool enabled) override;
    ListClick list(const void* id, const BRect& rect, const std::vector<std::string>& rows,
                   int32 selected, bool scrollToSelected, float points) override;
    bool beginMenuBar(const void* id, const BRect& rect) override;
    void endMenuBar() override;
    bool beginMenu(const char* label, bool enabled) override;
    void endMenu() override;
    bool menuItem(const char* label, const char* shortcut, bool enabled, bool marked) override;
    void menuSeparator() override;

private:
    // A point in units, in ImGui's coordinates; a rectangle's far corner covers its last
    // pixel.
    ImVec2 at(float x, float y) const;
    ImVec2 farCorner(const BRect& rect) const;
    ImVec2 sizeOf(const BRect& rect) const;
    // The font nearest to text of pixels in window coordinates, and the window font scale
    // that draws it at that size.
    ImFont* fontFor(float pixels) const;
    float fontScale(const ImFont* font, float pixels) const;
    // The pixel size, in window coordinates, of text of that many points.
    float pixelsOf(float points) const;

    float mScale;
    float mDensity;
};
