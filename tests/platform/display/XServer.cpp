#include "XServer.h"

#include "platform/display/DisplayServer.h"

#include <gtest/gtest.h>

// Xlib's macros (None, Bool, Status) would clash with GoogleTest's names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class XvfbEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        int channel[2];
        ASSERT_EQ(0, pipe(channel));
        pid_t program = getpid();
        mServer = fork();
        ASSERT_GE(mServer, 0);
        if (mServer == 0) {
            // The server goes when the test program goes, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != program)
                _exit(1);
            close(channel[0]);
            std::string fd = std::to_string(channel[1]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", "-noreset", "+extension", "GLX",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(channel[1]);
        // Xvfb picks a free display and writes its number once it accepts clients.
        std::string number;
        char c;
        while (read(channel[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(channel[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start; is the xvfb package installed?";
        std::string display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    void TearDown() override
    {
        keepLibrariesLoaded();
        // SDL must let go of the server before it goes away.
        DisplayServer::instance().shutdown();
        if (mServer > 0) {
            kill(mServer, SIGTERM);
            waitpid(mServer, nullptr, 0);
        }
    }

private:
    // SDL unloads the GL driver when it closes; what the driver never freed would then be
    // reported without the name of the library it belongs to, and could not be told from
    // our own leaks.
    static void keepLibrariesLoaded()
    {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            },
            nullptr);
    }

    pid_t mServer = -1;
};

::testing::Environment* const sXvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

std::string windowTitle(Display* display, Window window)
{
    std::string title;
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

Window findByTitle(Display* display, Window parent, const std::string& title)
{
    Window root, up;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; i++) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && windowTitle(display, children[i]) == title)
            found = children[i];
        else
            found = findByTitle(display, children[i], title);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace

namespace xserver {

bool findWindowFrame(const std::string& title, BRect* frame)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    // Windows come and go while the tree is walked; the grab holds them still meanwhile.
    XGrabServer(display);
    Window window = findByTitle(display, DefaultRootWindow(display), title);
    bool found = false;
    if (window != 0) {
        XWindowAttributes attributes;
        int x = 0, y = 0;
        Window child;
        if (XGetWindowAttributes(display, window, &attributes) &&
            XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y,
                                  &child)) {
            frame->Set(x, y, x + attributes.width - 1, y + attributes.height - 1);
            found = true;
        }
    }
    XUngrabServer(display);
    XCloseDisplay(display);
    return found;
}

bool clickCloseBox(const std::string& title)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XGrabServer(display);
    Window window = findByTitle(display, DefaultRootWindow(display), title);
    if (window != 0) {
        XEvent event;
        std::memset(&event, 0, sizeof(event));
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    XUngrabServer(display);
    XFlush(display);
    XCloseDisplay(display);
    return window != 0;
}

ForeignWindow::ForeignWindow() : mDisplay(XOpenDisplay(nullptr))
{
    Display* display = static_cast<Display*>(mDisplay);
    if (display == nullptr)
        return;
    mWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 900, 700, 100, 100, 0, 0, 0);
    XSelectInput(display, mWindow, StructureNotifyMask);
    XMapRaised(display, mWindow);
    XEvent event;
    do
        XNextEvent(display, &event);
    while (event.type != MapNotify);
    XSetInputFocus(display, mWindow, RevertToParent, CurrentTime);
    XSync(display, False);
}

ForeignWindow::~ForeignWindow()
{
    Display* display = static_cast<Display*>(mDisplay);
    if (display == nullptr)
        return;
    XDestroyWindow(display, mWindow);
    XCloseDisplay(display);
}

bool xdotool(const std::string& arguments)
{
    std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace xserver
