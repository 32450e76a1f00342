#include "platform/display/ViewSurface.h"

#include "platform/interface/GLLock.h"

#include <SDL_syswm.h>

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

// One view's context: on a connection of its own (display set), or SDL's (sdlContext set).
struct ViewSurface
{
    SDL_Window* window = nullptr;
    SDL_GLContext sdlContext = nullptr;
    Display* display = nullptr;
    GLXContext context = nullptr;
    GLXWindow drawable = 0;
};

namespace {

// Chosen by the first view made and kept for the process: views on connections of their
// own and views on SDL's share no rules of locking, so one process has one kind.
enum class Kind
{
    unchosen,
    ownConnection,
    sdl,
};

std::mutex sKindLock;
Kind sKind = Kind::unchosen;

// The surface this thread last made current, to release the right connection's binding.
thread_local ViewSurface* tCurrent = nullptr;

// X errors of the calls made while making a surface, caught rather than ending the
// program as Xlib's own handler would; the display thread alone makes surfaces.
int sCaughtErrors = 0;
int (*sEarlierHandler)(Display*, XErrorEvent*) = nullptr;
Display* sWatched = nullptr;

int catchError(Display* display, XErrorEvent* error)
{
    if (display == sWatched) {
        sCaughtErrors++;
        return 0;
    }
    return sEarlierHandler != nullptr ? sEarlierHandler(display, error) : 0;
}

class ErrorCatcher
{
public:
    explicit ErrorCatcher(Display* display)
    {
        sWatched = display;
        sCaughtErrors = 0;
        sEarlierHandler = XSetErrorHandler(catchError);
    }
    ~ErrorCatcher()
    {
        XSetErrorHandler(sEarlierHandler);
        sWatched = nullptr;
    }
    // Whether a request so far failed (waits for the server's answer to all of them).
    bool failed(Display* display)
    {
        XSync(display, False);
        return sCaughtErrors > 0;
    }
};

// The frame configuration of the window's own visual, which SDL chose for GL.
GLXFBConfig configOfVisual(Display* display, int screen, VisualID visual)
{
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count);
    GLXFBConfig found = nullptr;
    for (int i = 0; i < count && found == nullptr; i++) {
        int id = 0;
        int doubled = 0;
        int types = 0;
        glXGetFBConfigAttrib(display, configs[i], GLX_VISUAL_ID, &id);
        glXGetFBConfigAttrib(display, configs[i], GLX_DOUBLEBUFFER, &doubled);
        glXGetFBConfigAttrib(display, configs[i], GLX_RENDER_TYPE, &types);
        if (static_cast<VisualID>(id) == visual && doubled && (types & GLX_RGBA_BIT))
            found = configs[i];
    }
    if (configs != nullptr)
        XFree(configs);
    return found;
}

void turnOffSwapWaits(ViewSurface& surface)
{
    const char* extensions =
        glXQueryExtensionsString(surface.display, DefaultScreen(surface.display));
    if (extensions != nullptr && std::strstr(extensions, "GLX_EXT_swap_control") != nullptr) {
        auto setInterval = reinterpret_cast<void (*)(Display*, GLXDrawable, int)>(
            glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
        if (setInterval != nullptr)
            setInterval(surface.display, surface.drawable, 0);
    } else if (extensions != nullptr &&
               std::strstr(extensions, "GLX_MESA_swap_control") != nullptr) {
        auto setInterval = reinterpret_cast<int (*)(unsigned)>(
            glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
        if (setInterval != nullptr)
            setInterval(0);
    }
}

// Connections of views that have gone, kept for the next views: each one's GL screen holds
// what the driver made for it (its programs among them), which a closed connection would
// not all give back, and which a new one would make again. One view at a time uses each.
std::vector<Display*> sIdleConnections;

Display* takeConnection(Display* sdlDisplay)
{
    if (!sIdleConnections.empty()) {
        Display* idle = sIdleConnections.back();
        sIdleConnections.pop_back();
        return idle;
    }
    return XOpenDisplay(DisplayString(sdlDisplay));
}

void freeOwn(ViewSurface& surface)
{
    if (surface.drawable != 0)
        glXDestroyWindow(surface.display, surface.drawable);
    if (surface.context != nullptr)
        glXDestroyContext(surface.display, surface.context);
    // Done before the window goes: the server must see the drawable gone first.
    XSync(surface.display, False);
    sIdleConnections.push_back(surface.display);
    surface.display = nullptr;
    surface.drawable = 0;
    surface.context = nullptr;
}

// A context and GL drawable for the X window on a new connection to its server.
bool makeOwn(ViewSurface& surface, Display* sdlDisplay, ::Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(sdlDisplay, window, &attributes) == 0)
        return false;
    surface.display = takeConnection(sdlDisplay);
    if (surface.display == nullptr)
        return false;
    ErrorCatcher catcher(surface.display);
    GLXFBConfig config = configOfVisual(surface.display, XScreenNumberOfScreen(attributes.screen),
                                        XVisualIDFromVisual(attributes.visual));
    if (config != nullptr)
        surface.context =
            glXCreateNewContext(surface.display, config, GLX_RGBA_TYPE, nullptr, True);
    if (surface.context != nullptr)
        surface.drawable = glXCreateWindow(surface.display, config, window, nullptr);
    bool made =
        surface.drawable != 0 && !catcher.failed(surface.display) &&
        glXMakeContextCurrent(surface.display, surface.drawable, surface.drawable, surface.context);
    if (made) {
        turnOffSwapWaits(surface);
        gl_choose_sharing(reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                          GLScreens::ownPerContext);
        glXMakeContextCurrent(surface.display, None, None, nullptr);
        made = !catcher.failed(surface.display);
    }
    if (!made)
        freeOwn(surface);
    return made;
}

bool makeSdl(ViewSurface& surface)
{
    surface.sdlContext = SDL_GL_CreateContext(surface.window);
    if (surface.sdlContext == nullptr)
        return false;
    // Each view paces its frames with its own timer; a swap that waited for the screen's
    // refresh would stall the view's thread, and, while it waits, the others.
    SDL_GL_SetSwapInterval(0);
    gl_choose_sharing(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), GLScreens::shared);
    SDL_GL_MakeCurrent(nullptr, nullptr);
    return true;
}

} // namespace

ViewSurface* view_surface_create(SDL_Window* window)
{
    if (window == nullptr)
        return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    bool x11 = SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;

    std::lock_guard<std::mutex> guard(sKindLock);
    // QUELL_GL_SCREENS=shared keeps the views on SDL's connection, where they share one GL
    // screen with the widgets and each other: to measure, or to try the turns of GLLock.h.
    const char* screens = std::getenv("QUELL_GL_SCREENS");
    if (sKind == Kind::unchosen && screens != nullptr && std::strcmp(screens, "shared") == 0)
        sKind = Kind::sdl;
    auto* surface = new ViewSurface;
    surface->window = window;
    bool made = false;
    if (x11 && sKind != Kind::sdl) {
        made = makeOwn(*surface, info.info.x11.display, info.info.x11.window);
        if (made)
            sKind = Kind::ownConnection;
        else if (sKind == Kind::ownConnection)
            std::fprintf(stderr, "display server: no X connection for another GL view\n");
    }
    if (!made && sKind != Kind::ownConnection) {
        GLSoleGuard gl;
        made = makeSdl(*surface);
        if (made)
            sKind = Kind::sdl;
    }
    if (!made) {
        delete surface;
        return nullptr;
    }
    return surface;
}

void view_surface_delete(ViewSurface* surface)
{
    if (surface == nullptr)
        return;
    if (surface->display != nullptr) {
        std::lock_guard<std::mutex> guard(sKindLock);
        freeOwn(*surface);
    } else {
        GLSoleGuard gl;
        SDL_GL_DeleteContext(surface->sdlContext);
    }
    delete surface;
}

void view_surface_make_current(ViewSurface* surface)
{
    ViewSurface* earlier = tCurrent;
    tCurrent = surface;
    if (surface == nullptr) {
        if (earlier != nullptr && earlier->display != nullptr)
            glXMakeContextCurrent(earlier->display, None, None, nullptr);
        else if (earlier != nullptr)
            SDL_GL_MakeCurrent(nullptr, nullptr);
        return;
    }
    if (surface->display != nullptr)
        glXMakeContextCurrent(surface->display, surface->drawable, surface->drawable,
                              surface->context);
    else
        SDL_GL_MakeCurrent(surface->window, surface->sdlContext);
}

void view_surface_swap(ViewSurface* surface)
{
    if (surface == nullptr)
        return;
    if (surface->display != nullptr)
        glXSwapBuffers(surface->display, surface->drawable);
    else
        SDL_GL_SwapWindow(surface->window);
}

bool view_surface_has_own_screen(const ViewSurface* surface)
{
    return surface != nullptr && surface->display != nullptr;
}
