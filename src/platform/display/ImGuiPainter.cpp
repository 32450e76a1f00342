#include "platform/display/ImGuiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Text of 12 points is drawn 13 pixels high at scale 1, the size ImGui's own font is made
// for.
const float kPixelsPerPoint = 13.0f / 12.0f;
// Around a check box's tick, and the width of a slider's knob, in units.
const float kCheckBoxPadding = 2;
const float kSliderKnobWidth = 12;
// ImGui's padding in a list and in a menu bar, in units.
const float kListPaddingX = 3;
const float kListPaddingY = 2;
const float kMenuPaddingX = 4;
const float kMenuPaddingY = 1;
const float kSliderPaddingX = 4;

ImU32 toImGui(rgb_color color)
{
    return IM_COL32(color.red, color.green, color.blue, color.alpha);
}

} // namespace

ImVec2 ImGuiPainter::at(float x, float y) const
{
    return ImVec2(x * mScale, y * mScale);
}

// A rectangle of inclusive edges covers one unit more than its width.
ImVec2 ImGuiPainter::farCorner(const BRect& rect) const
{
    return at(rect.right + 1, rect.bottom + 1);
}

ImVec2 ImGuiPainter::sizeOf(const BRect& rect) const
{
    return ImVec2((rect.Width() + 1) * mScale, (rect.Height() + 1) * mScale);
}

float ImGuiPainter::pixelsOf(float points) const
{
    return points * kPixelsPerPoint * mScale;
}

// The loaded font nearest in size to the text's, which is then scaled the rest of the way.
ImFont* ImGuiPainter::fontFor(float pixels) const
{
    const float rasterised = pixels * mDensity;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImFont* best = ImGui::GetFont();
    for (ImFont* font : atlas->Fonts) {
        if (std::fabs(font->FontSize - rasterised) < std::fabs(best->FontSize - rasterised))
            best = font;
    }
    return best;
}

// ImGui shows its fonts at 1 / density of their size (FontGlobalScale).
float ImGuiPainter::fontScale(const ImFont* font, float pixels) const
{
    return pixels * mDensity / font->FontSize;
}

void ImGuiPainter::fill(const BRect& rect, rgb_color color)
{
    ImGui::GetWindowDrawList()->AddRectFilled(at(rect.left, rect.top), farCorner(rect),
                                              toImGui(color));
}

void ImGuiPainter::stroke(const BRect& rect, rgb_color color, float thickness)
{
    // Along the inside of the rectangle's edges, in whole pixels.
    const float width = std::max(1.0f, std::round(thickness * mScale));
    const ImVec2 near = at(rect.left, rect.top);
    const ImVec2 far = farCorner(rect);
    ImGui::GetWindowDrawList()->AddRect(ImVec2(near.x + width / 2, near.y + width / 2),
                                        ImVec2(far.x - width / 2, far.y - width / 2),
                                        toImGui(color), 0, 0, width);
}

void ImGuiPainter::fillCircle(BPoint centre, float radius, rgb_color color)
{
    if (radius <= 0)
        return;
    ImGui::GetWindowDrawList()->AddCircleFilled(at(centre.x, centre.y), radius * mScale,
                                                toImGui(color));
}

void ImGuiPainter::fillPolygon(const std::vector<BPoint>& corners, rgb_color color)
{
    if (corners.size() < 3)
        return;
    std::vector<ImVec2> points;
    points.reserve(corners.size());
    for (const BPoint& point : corners)
        points.push_back(at(point.x, point.y));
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
    const ImVec2 clipNear = at(clip.left, clip.top);
    const ImVec2 clipFar = farCorner(clip);
    ImVec4 clipRect(clipNear.x, clipNear.y, clipFar.x, clipFar.y);
    float pixels = pixelsOf(points);
    ImGui::GetWindowDrawList()->AddText(fontFor(pixels), pixels, at(leftTop.x, leftTop.y),
                                        toImGui(color), text, nullptr, wrapWidth * mScale,
                                        &clipRect);
}

float ImGuiPainter::textWidth(const char* text, float points) const
{
    if (text == nullptr)
        return 0;
    float pixels = pixelsOf(points);
    return fontFor(pixels)->CalcTextSizeA(pixels, 1e9f, 0, text).x / mScale;
}

float ImGuiPainter::lineHeight(float points) const
{
    return points * kPixelsPerPoint;
}

bool ImGuiPainter::button(const void* id, const BRect& rect, const char* label, float points,
                          bool enabled)
{
    float pixels = pixelsOf(points);
    ImFont* font = fontFor(pixels);
    ImGui::PushID(id);
    ImGui::PushFont(font);
    ImGui::SetWindowFontScale(fontScale(font, pixels));
    ImGui::SetCursorScreenPos(at(rect.left, rect.top));
    if (!enabled)
        ImGui::BeginDisabled();
    bool clicked = ImGui::Button(label ? label : "", sizeOf(rect));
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
    ImGui::SetCursorScreenPos(at(rect.left, rect.top));
    bool clicked = ImGui::InvisibleButton("area", sizeOf(rect));
    ImGui::PopID();
    return clicked;
}

bool ImGuiPainter::checkBox(const void* id, const BRect& rect, const char* label, bool checked,
                            float points, bool enabled)
{
    float pixels = pixelsOf(points);
    ImFont* font = fontFor(pixels);
    ImGui::PushID(id);
    ImGui::PushFont(font);
    ImGui::SetWindowFontScale(fontScale(font, pixels));
    // The box is as high as the text and a little more, centred in the rectangle's height.
    const float padding = kCheckBoxPadding * mScale;
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(padding, padding));
    const float box = ImGui::GetFontSize() + 2 * padding;
    const float height = sizeOf(rect).y;
    const ImVec2 near = at(rect.left, rect.top);
    ImGui::SetCursorScreenPos(ImVec2(near.x, near.y + std::max(0.0f, (height - box) / 2)));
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
    const ImVec2 size = sizeOf(rect);
    ImGui::PushStyleVar(
        ImGuiStyleVar_FramePadding,
        ImVec2(kSliderPaddingX * mScale, std::max(0.0f, (size.y - ImGui::GetFontSize()) / 2)));
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, kSliderKnobWidth * mScale);
    ImGui::SetCursorScreenPos(at(rect.left, rect.top));
    ImGui::SetNextItemWidth(size.x);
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
    float pixels = pixelsOf(points);
    ImFont* font = fontFor(pixels);
    ImGui::PushID(id);
    ImGui::SetCursorScreenPos(at(rect.left, rect.top));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(255, 255, 255, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding,
                        ImVec2(kListPaddingX * mScale, kListPaddingY * mScale));
    ImGui::BeginChild("list", sizeOf(rect), true);
    ImGui::PushFont(font);
    ImGui::SetWindowFontScale(fontScale(font, pixels));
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
    ImGui::SetCursorScreenPos(at(rect.left, rect.top));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(kMenuPaddingX * mScale, kMenuPaddingY * mScale));
    ImGui::BeginChild("menubar", sizeOf(rect), false,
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

// As with the menu bar, endMenu() is due only after a true return.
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
    // ImGui takes the mark before the enabled flag, the reverse of this method's order.
    return ImGui::MenuItem(label ? label : "", shortcut, marked, enabled);
}

void ImGuiPainter::menuSeparator()
{
    ImGui::Separator();
}
