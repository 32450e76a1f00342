#include "platform/display/ImGuiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Text of 12 points is drawn 13 pixels high, the size ImGui's own font is made for.
const float kPixelsPerPoint = 13.0f / 12.0f;
// Around a check box's tick, and the width of a slider's knob, in pixels.
const float kCheckBoxPadding = 2;
const float kSliderKnobWidth = 12;

// The loaded font nearest in size to the text's, which is then scaled the rest of the way.
ImFont* fontFor(float pixels)
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImFont* best = ImGui::GetFont();
    for (ImFont* font : atlas->Fonts) {
        if (std::fabs(font->FontSize - pixels) < std::fabs(best->FontSize - pixels))
            best = font;
    }
    return best;
}

ImU32 toImGui(rgb_color color)
{
    return IM_COL32(color.red, color.green, color.blue, color.alpha);
}

ImVec2 corner(float x, float y)
{
    return ImVec2(x, y);
}

// A rectangle of inclusive edges covers one pixel more than its width.
ImVec2 farCorner(const BRect& rect)
{
    return ImVec2(rect.right + 1, rect.bottom + 1);
}

} // namespace

void ImGuiPainter::fill(const BRect& rect, rgb_color color)
{
    ImGui::GetWindowDrawList()->AddRectFilled(corner(rect.left, rect.top), farCorner(rect),
                                              toImGui(color));
}

void ImGuiPainter::stroke(const BRect& rect, rgb_color color, float thickness)
{
    ImGui::GetWindowDrawList()->AddRect(corner(rect.left + 0.5f, rect.top + 0.5f),
                                        ImVec2(rect.right + 0.5f, rect.bottom + 0.5f),
                                        toImGui(color), 0, 0, thickness);
}

void ImGuiPainter::fillCircle(BPoint centre, float radius, rgb_color color)
{
    if (radius <= 0)
        return;
    ImGui::GetWindowDrawList()->AddCircleFilled(corner(centre.x, centre.y), radius, toImGui(color));
}

void ImGuiPainter::fillPolygon(const std::vector<BPoint>& corners, rgb_color color)
{
    if (corners.size() < 3)
        return;
    std::vector<ImVec2> points;
    points.reserve(corners.size());
    for (const BPoint& point : corners)
        points.push_back(corner(point.x, point.y));
    // ImGui smooths the edges of clockwise polygons only (clockwise on the screen, where y
    // grows downwards): the shoelace sum is positive for those.
    float area = 0;
    for (size_t i = 0; i < points.size(); i++) {
        const ImVec2& a = points[i];
        const ImVec2& b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0)
        std::reverse(points.begin(), points.end());
    ImGui::GetWindowDrawList()->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()),
                                                    toImGui(color));
}

void ImGuiPainter::text(BPoint leftTop, const char* text, rgb_color color, float points,
                        const BRect& clip, float wrapWidth)
{
    if (text == nullptr || *text == '\0')
        return;
    ImVec4 clipRect(clip.left, clip.top, clip.right + 1, clip.bottom + 1);
    float pixels = points * kPixelsPerPoint;
    ImGui::GetWindowDrawList()->AddText(fontFor(pixels), pixels, corner(leftTop.x, leftTop.y),
                                        toImGui(color), text, nullptr, wrapWidth, &clipRect);
}

float ImGuiPainter::textWidth(const char* text, float points) const
{
    if (text == nullptr)
        return 0;
    float pixels = points * kPixelsPerPoint;
    return fontFor(pixels)->CalcTextSizeA(pixels, 1e9f, 0, text).x;
}

float ImGuiPainter::lineHeight(float points) const
{
    return points * kPixelsPerPoint;
}

bool ImGuiPainter::button(const void* id, const BRect& rect, const char* label, float points,
                          bool enabled)
{
    float pixels = points * kPixelsPerPoint;
    ImFont* font = fontFor(pixels);
    ImGui::PushID(id);
    ImGui::PushFont(font);
    ImGui::SetWindowFontScale(pixels / font->FontSize);
    ImGui::SetCursorScreenPos(corner(rect.left, rect.top));
    if (!enabled)
        ImGui::BeginDisabled();
    bool clicked = ImGui::Button(label ? label : "", ImVec2(rect.Width() + 1, rect.Height() + 1));
    if (!enabled)
        ImGui::EndDisabled();
    ImGui::SetWindowFontScale(1);
    ImGui::PopFont();
    ImGui::PopID();
    return clicked && enabled;
}

bool ImGuiPainter::clickArea(const void* id, const BRect& rect)
{
    if (rect.Width() < 0 || rect.Height() < 0)
        return false;
    ImGui::PushID(id);
    ImGui::SetCursorScreenPos(corner(rect.left, rect.top));
    bool clicked = ImGui::InvisibleButton("area", ImVec2(rect.Width() + 1, rect.Height() + 1));
    ImGui::PopID();
    return clicked;
}

bool ImGuiPainter::checkBox(const void* id, const BRect& rect, const char* label, bool checked,
                            float points, bool enabled)
{
    float pixels = points * kPixelsPerPoint;
    ImFont* font = fontFor(pixels);
    ImGui::PushID(id);
    ImGui::PushFont(font);
    ImGui::SetWindowFontScale(pixels / font->FontSize);
    // The box is as high as the text and a little more, centred in the rectangle's height.
    const float padding = kCheckBoxPadding;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(padding, padding));
    const float box = ImGui::GetFontSize() + 2 * padding;
    ImGui::SetCursorScreenPos(
        corner(rect.left, rect.top + std::max(0.0f, (rect.Height() + 1 - box) / 2)));
    if (!enabled)
        ImGui::BeginDisabled();
    bool ticked = checked;
    bool clicked = ImGui::Checkbox(label ? label : "", &ticked);
    if (!enabled)
        ImGui::EndDisabled();
    ImGui::PopStyleVar();
    ImGui::SetWindowFontScale(1);
    ImGui::PopFont();
    ImGui::PopID();
    return clicked && enabled;
}

WidgetPainter::SliderInput ImGuiPainter::slider(const void* id, const BRect& rect, int32 value,
                                                int32 minValue, int32 maxValue, bool enabled)
{
    SliderInput input;
    ImGui::PushID(id);
    const float height = rect.Height() + 1;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(4, std::max(0.0f, (height - ImGui::GetFontSize()) / 2)));
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, kSliderKnobWidth);
    ImGui::SetCursorScreenPos(corner(rect.left, rect.top));
    ImGui::SetNextItemWidth(rect.Width() + 1);
    if (!enabled)
        ImGui::BeginDisabled();
    int moved = value;
    // The value is the slider's to show, beside the bar: none inside it.
    input.moved =
        ImGui::SliderInt("##slider", &moved, minValue, maxValue, "", ImGuiSliderFlags_AlwaysClamp);
    input.pressed = ImGui::IsItemActivated();
    input.released = ImGui::IsItemDeactivated();
    input.value = moved;
    if (!enabled)
        ImGui::EndDisabled();
    ImGui::PopStyleVar(2);
    ImGui::PopID();
    if (!enabled)
        return SliderInput();
    return input;
}

WidgetPainter::ListClick ImGuiPainter::list(const void* id, const BRect& rect,
                                            const std::vector<std::string>& rows, int32 selected,
                                            bool scrollToSelected, float points)
{
    ListClick click;
    float pixels = points * kPixelsPerPoint;
    ImFont* font = fontFor(pixels);
    ImGui::PushID(id);
    ImGui::SetCursorScreenPos(corner(rect.left, rect.top));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(255, 255, 255, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(3, 2));
    ImGui::BeginChild("list", ImVec2(rect.Width() + 1, rect.Height() + 1), true);
    ImGui::PushFont(font);
    ImGui::SetWindowFontScale(pixels / font->FontSize);
    for (int32 i = 0; i < static_cast<int32>(rows.size()); i++) {
        ImGui::PushID(i);
        bool isSelected = i == selected;
        if (ImGui::Selectable(rows[i].c_str(), isSelected, ImGuiSelectableFlags_AllowDoubleClick)) {
            click.row = i;
            click.twice = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
        }
        if (isSelected && scrollToSelected && !ImGui::IsItemVisible())
            ImGui::SetScrollHereY(0.5f);
        ImGui::PopID();
    }
    ImGui::SetWindowFontScale(1);
    ImGui::PopFont();
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    ImGui::PopID();
    return click;
}

bool ImGuiPainter::beginMenuBar(const void* id, const BRect& rect)
{
    ImGui::PushID(id);
    ImGui::SetCursorScreenPos(corner(rect.left, rect.top));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, 1));
    ImGui::BeginChild("menubar", ImVec2(rect.Width() + 1, rect.Height() + 1), false,
                      ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoScrollbar);
    if (ImGui::BeginMenuBar())
        return true;
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::PopID();
    return false;
}

void ImGuiPainter::endMenuBar()
{
    ImGui::EndMenuBar();
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::PopID();
}

bool ImGuiPainter::beginMenu(const char* label, bool enabled)
{
    return ImGui::BeginMenu(label ? label : "", enabled);
}

void ImGuiPainter::endMenu()
{
    ImGui::EndMenu();
}

bool ImGuiPainter::menuItem(const char* label, const char* shortcut, bool enabled, bool marked)
{
    return ImGui::MenuItem(label ? label : "", shortcut, marked, enabled);
}

void ImGuiPainter::menuSeparator()
{
    ImGui::Separator();
}
