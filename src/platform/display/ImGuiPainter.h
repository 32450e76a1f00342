#pragma once

// The widget painter of the display server: draws with Dear ImGui into the window whose
// frame the server is building. Used on the display thread only.

#include "platform/interface/WidgetPainter.h"

class ImGuiPainter : public WidgetPainter
{
public:
    explicit ImGuiPainter(const BView* focus) : WidgetPainter(focus) {}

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
};
