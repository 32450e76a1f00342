// The display server's drawing of widget windows: one ImGui context per window, all drawn
// with one GL context of the display thread.
//
// ImGui works in SDL's window coordinates, where the pointer comes in: the painter places
// every widget at its frame in units times the window's interface scale, and ImGui's own
// sizes (padding, spacing, borders) and its fonts are made at that scale, the fonts
// rasterised at it rather than stretched. Where the drawable has more pixels than the window
// has coordinates (high-DPI back ends), the fonts are rasterised at those pixels too and
// ImGui renders through its framebuffer scale. A window whose scale or density changes gets
// its context made again.

#include "platform/display/DisplayBridge.h"
#include "platform/display/DisplayState.h"
#include "platform/display/ImGuiPainter.h"
#include "platform/interface/DisplayCodes.h"
#include "platform/interface/GLLock.h"
#include "platform/interface/View.h"
#include "platform/interface/WidgetLock.h"

#include <backends/imgui_impl_opengl2.h>
#include <imgui.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The same grey as the style's window background, used to clear the frame before ImGui draws over
// it.
const rgb_color kWindowBackground = {220, 220, 220, 255};

// A proportional font, as the kit's plain font is; ImGui's own fixed-width font when the
// system has none.
const char* const kPlainFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
};
// The pixel sizes of 10- and 12-point text, the sizes the stored layouts use.
const float kFontPixelSizes[] = {13, 11};
// The pixel size ImGui's own font is drawn at.
const float kDefaultFontPixels = 13;
// Latin-1 and the general punctuation (the dashes, quotes and ellipsis of the game's own
// texts), which the plain font holds.
const ImWchar kPlainFontGlyphs[] = {0x0020, 0x00ff, 0x2010, 0x205e, 0};

// The fonts rasterised at pixelsPerUnit pixels for each pixel of their sizes at scale 1.
void loadFonts(float pixelsPerUnit)
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    for (const char* file : kPlainFontFiles) {
        if (FILE* probe = std::fopen(file, "rb")) {
            std::fclose(probe);
            for (float pixels : kFontPixelSizes)
                atlas->AddFontFromFileTTF(file, pixels * pixelsPerUnit, nullptr, kPlainFontGlyphs);
            return;
        }
    }
    ImFontConfig config;
    config.SizePixels = kDefaultFontPixels * pixelsPerUnit;
    atlas->AddFontDefault(&config);
}

// Lines of one pixel at scale 1 stay whole pixels at every scale.
float lineWidth(float scale)
{
    return std::max(1.0f, std::round(scale));
}

void setUpStyle(float scale)
{
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0;
    style.FrameRounding = 2;
    style.WindowBorderSize = 0;
    style.Colors[ImGuiCol_WindowBg] = ImVec4(220 / 255.f, 220 / 255.f, 220 / 255.f, 1);
    style.Colors[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    style.Colors[ImGuiCol_PopupBg] = ImVec4(245 / 255.f, 245 / 255.f, 245 / 255.f, 1);
    style.Colors[ImGuiCol_MenuBarBg] = ImVec4(232 / 255.f, 232 / 255.f, 232 / 255.f, 1);
    style.Colors[ImGuiCol_Button] = ImVec4(236 / 255.f, 236 / 255.f, 236 / 255.f, 1);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(246 / 255.f, 246 / 255.f, 246 / 255.f, 1);
    style.Colors[ImGuiCol_ButtonActive] = ImVec4(190 / 255.f, 190 / 255.f, 190 / 255.f, 1);
    style.Colors[ImGuiCol_Border] = ImVec4(0.45f, 0.45f, 0.45f, 1);
    style.ScaleAllSizes(scale);
    style.FrameBorderSize = lineWidth(scale);
}

// How many drawable pixels the window has for each of its coordinates: 1 but on high-DPI
// back ends.
float densityOf(int windowWidth, int drawableWidth)
{
    if (windowWidth <= 0 || drawableWidth <= 0)
        return 1;
    return static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
}

} // namespace

void DisplayServer::State::paintWidgetWindows()
{
    // Each pass that paints uses up one extra frame, even when a redraw was asked for as well.
    if (widgetDrawingHeld || (!redraw && extraFrames == 0))
        return;
    // Cleared before the painting, since a window that cannot get its turn in GL sets it again for
    // the next pass.
    redraw = false;
    if (extraFrames > 0)
        extraFrames--;
    for (auto& entry : windows) {
        NativeWindow& native = entry.second;
        if (!native.shown)
            continue;
        bool drawsItself;
        {
            // Held just for this question; paintWidgetWindow() takes the lock itself when it needs
            // it.
            WidgetGuard guard(widget_lock());
            drawsItself = DisplayBridge::hasGLView(native.owner);
        }
        if (!drawsItself)
            paintWidgetWindow(native);
    }
}

bool DisplayServer::State::setUpWidgetDrawing(NativeWindow& native)
{
    int windowWidth = 0;
    int drawableWidth = 0;
    SDL_GetWindowSize(native.sdl, &windowWidth, nullptr);
    SDL_GL_GetDrawableSize(native.sdl, &drawableWidth, nullptr);
    const float density = densityOf(windowWidth, drawableWidth);
    if (native.imgui != nullptr &&
        (native.builtScale != native.scale || std::fabs(native.builtDensity - density) > 0.01f))
        releaseWidgetDrawing(native);
    if (widgetContext != nullptr && native.imgui != nullptr)
        return true;
    GLSoleGuard gl;
    if (widgetContext == nullptr) {
        widgetContext = SDL_GL_CreateContext(native.sdl);
        if (widgetContext == nullptr)
            return false;
    }
    if (SDL_GL_MakeCurrent(native.sdl, widgetContext) != 0)
        return false;
    native.imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(native.imgui);
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().LogFilename = nullptr;
    // The fonts hold the drawable's pixels; ImGui's own text is shown back at the window's.
    ImGui::GetIO().FontGlobalScale = 1 / density;
    setUpStyle(native.scale);
    loadFonts(native.scale * density);
    native.builtScale = native.scale;
    native.builtDensity = density;
    ImGui_ImplOpenGL2_Init();
    // Makes the font texture now, while the context is current; later frames make nothing.
    ImGui_ImplOpenGL2_NewFrame();
    SDL_GL_MakeCurrent(nullptr, nullptr);
    return true;
}

void DisplayServer::State::paintWidgetWindow(NativeWindow& native)
{
    if (!setUpWidgetDrawing(native))
        return;
    ImGui::SetCurrentContext(native.imgui);
    ImGuiIO& io = ImGui::GetIO();
    int windowWidth = 0;
    int windowHeight = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(native.sdl, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(native.sdl, &width, &height);
    io.DisplaySize = ImVec2(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    io.DisplayFramebufferScale =
        ImVec2(densityOf(windowWidth, width), densityOf(windowHeight, height));
    Uint64 now = SDL_GetPerformanceCounter();
    double seconds = native.lastFrame == 0
                         ? 1.0 / 60
                         : double(now - native.lastFrame) / double(SDL_GetPerformanceFrequency());
    io.DeltaTime = seconds > 0 ? static_cast<float>(seconds) : 1.0f / 60;
    native.lastFrame = now;
    io.MousePos = ImVec2(native.mouseX, native.mouseY);
    for (int i = 0; i < 3; i++) {
        io.MouseDown[i] = native.mouseDown[i] || native.mousePressed[i];
        native.mousePressed[i] = false;
    }
    io.MouseWheel = native.wheel;
    native.wheel = 0;

    ImGui_ImplOpenGL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##window", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
    std::vector<BMessage> requests;
    {
        WidgetGuard guard(widget_lock());
        ImGuiPainter painter(native.owner->CurrentFocus(), native.scale, native.builtDensity);
        DisplayBridge::paint(native.owner, painter);
        for (BView* view : painter.focusRequests()) {
            BMessage request(kMsgFocusView);
            request.AddPointer("view", view);
            requests.push_back(request);
        }
        for (BView* control : painter.invokeRequests()) {
            BMessage request(kMsgInvokeControl);
            request.AddPointer("control", control);
            requests.push_back(request);
        }
        for (BMenuItem* item : painter.menuRequests()) {
            BMessage request(kMsgInvokeMenuItem);
            request.AddPointer("item", item);
            requests.push_back(request);
        }
    }
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::Render();
    for (const BMessage& request : requests)
        deliver(native, request);

    // The loop does not wait its turn in GL, which may take as long as another window
    // takes to compile a shader: input would pile up meanwhile, and a click could reach
    // its control after the keys typed behind it. The frame is drawn on a later pass.
    // Widget frames are few and small: each is drawn in a sole turn.
    if (!gl_try_lock_sole()) {
        redraw = true;
        return;
    }
    if (SDL_GL_MakeCurrent(native.sdl, widgetContext) == 0) {
        glViewport(0, 0, width, height);
        glClearColor(kWindowBackground.red / 255.f, kWindowBackground.green / 255.f,
                     kWindowBackground.blue / 255.f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(native.sdl);
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }
    gl_unlock_sole();
}

void DisplayServer::State::releaseWidgetDrawing(NativeWindow& native)
{
    if (native.imgui == nullptr)
        return;
    GLSoleGuard gl;
    if (widgetContext != nullptr)
        SDL_GL_MakeCurrent(native.sdl, widgetContext);
    ImGui::SetCurrentContext(native.imgui);
    ImGui_ImplOpenGL2_Shutdown();
    ImGui::DestroyContext(native.imgui);
    native.imgui = nullptr;
    SDL_GL_MakeCurrent(nullptr, nullptr);
}
