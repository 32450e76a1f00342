/*
 * Runs a private Xvfb server and lets the tests look at it and act on it. The constructor starts
 * the server and learns its display number, which every later call uses to reach it. Window lists,
 * pictures and close requests go through a short-lived Xlib connection of their own, while keys,
 * clicks and focus go through the xdotool program. Nothing is cached, so a ScreenWindow is a
 * snapshot and callers ask again to see a change.
 */
#include "XScreen.h"

// Xlib's macros (None, Bool, Status) clash with other names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME. A window with neither gives
// an empty title.
std::string windowTitle(Display* display, Window window)
{
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    // A missing property still returns Success but leaves data null, hence both checks. The length
    // counts 32-bit units, so 1024 allows 4096 bytes.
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

// Closes the display on every way out of a function. get() is null if the server could not be
// reached, which callers check first.
class Connection
{
public:
    explicit Connection(const std::string& name) : mDisplay(XOpenDisplay(name.c_str())) {}
    ~Connection()
    {
        if (mDisplay != nullptr)
            XCloseDisplay(mDisplay);
    }
    Display* get() const { return mDisplay; }

private:
    Display* mDisplay;
};

} // namespace

// Pictures with different pixel counts differ in every pixel: 200 pixels against any other number
// gives 200.
int Picture::differingPixels(const Picture& other) const
{
    if (other.pixels.size() != pixels.size())
        return static_cast<int>(pixels.size());
    int count = 0;
    for (size_t i = 0; i < pixels.size(); i++)
        count += pixels[i] != other.pixels[i];
    return count;
}

// Any colour but pure black counts. capture() keeps only the 24 colour bits, so unused high bits
// cannot make a black pixel look lit.
int Picture::litPixels() const
{
    int count = 0;
    for (uint32_t pixel : pixels)
        count += pixel != 0;
    return count;
}

XScreen::XScreen()
{
    int channel[2];
    if (pipe(channel) != 0)
        return;
    pid_t server = fork();
    if (server < 0)
        return;
    if (server == 0) {
        close(channel[0]);
        std::string fd = std::to_string(channel[1]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // The pipe's write end stays open across exec, and Xvfb reports its display number there.
        // Since each query disconnects when done, -noreset keeps the server from resetting after
        // its last client leaves.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", "+extension", "GLX", static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    mServer = server;
    // With this copy open, the read below would never see the end of the pipe if Xvfb died.
    close(channel[1]);
    // Xvfb picks a free display and writes its number once it accepts clients.
    std::string number;
    pollfd ready{channel[0], POLLIN, 0};
    char c;
    // Stops at the newline, at the end of the pipe or after 20 seconds without a byte. "99" and a
    // newline give display ":99".
    while (poll(&ready, 1, 20000) == 1 && read(channel[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(channel[0]);
    if (!number.empty())
        mDisplay = ":" + number;
}

XScreen::~XScreen()
{
    // The check matters because kill with 0 or -1 would signal a whole group of processes. Waiting
    // afterwards reaps the child.
    if (mServer > 0) {
        kill(mServer, SIGTERM);
        waitpid(mServer, nullptr, 0);
    }
}

std::vector<ScreenWindow> XScreen::windows() const
{
    std::vector<ScreenWindow> found;
    Connection connection(mDisplay);
    Display* display = connection.get();
    if (display == nullptr)
        return found;
    // No window manager is started here to put frames around windows, so the program's top-level
    // windows are direct children of the root.
    Window root = DefaultRootWindow(display), up;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &up, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; i++) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        ScreenWindow window;
        window.id = children[i];
        window.title = windowTitle(display, children[i]);
        // Right and bottom are the last pixels inside: left 14 and width 137 give right 150.
        window.frame = {attributes.x, attributes.y, attributes.x + attributes.width - 1,
                        attributes.y + attributes.height - 1};
        found.push_back(window);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

std::vector<ScreenWindow> XScreen::windowsTitled(const std::string& title) const
{
    std::vector<ScreenWindow> matching;
    for (const ScreenWindow& window : windows())
        if (window.title == title)
            matching.push_back(window);
    return matching;
}

std::vector<ScreenWindow> XScreen::windowsTitledFrom(const std::string& prefix) const
{
    std::vector<ScreenWindow> matching;
    // A title shorter than the prefix compares unequal and is left out.
    for (const ScreenWindow& window : windows())
        if (window.title.compare(0, prefix.size(), prefix) == 0)
            matching.push_back(window);
    return matching;
}

Picture XScreen::capture(const ScreenRect& region) const
{
    Picture picture;
    Connection connection(mDisplay);
    Display* display = connection.get();
    if (display == nullptr || region.width() <= 0 || region.height() <= 0)
        return picture;
    // Reads the root window, so the picture shows what is on screen, including whatever covers a
    // window. The region must lie within the screen.
    XImage* image = XGetImage(display, DefaultRootWindow(display), region.left, region.top,
                              region.width(), region.height(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;
    picture.width = region.width();
    picture.height = region.height();
    picture.pixels.reserve(picture.width * picture.height);
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++)
            picture.pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
    XDestroyImage(image);
    return picture;
}

bool XScreen::xdotool(const std::string& arguments) const
{
    // The arguments reach the shell unquoted, so one string can chain several xdotool commands, as
    // click() does.
    std::string command = "DISPLAY=" + mDisplay + " xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool XScreen::focus(const ScreenWindow& window) const
{
    // With --sync the call waits for the focus to change, so keys sent next go to this window.
    return xdotool("windowfocus --sync " + std::to_string(window.id));
}

bool XScreen::click(int x, int y) const
{
    return xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool XScreen::holdUntilTitled(const std::string& key, const ScreenWindow& window,
                              const std::string& prefix, double seconds) const
{
    if (!xdotool("keydown " + key))
        return false;
    bool titled = false;
    // Counts only the sleeps of 20 ms, so the real wait is somewhat longer than the seconds given.
    for (double waited = 0; waited < seconds && !titled; waited += 0.02) {
        titled = titleOf(window.id).compare(0, prefix.size(), prefix) == 0;
        if (!titled)
            usleep(20000);
    }
    // The keyup comes first in the condition so that the key is released even when the title never
    // appeared.
    return xdotool("keyup " + key) && titled;
}

// An empty answer also means that the window is gone or hidden, which callers use to wait for a
// close.
std::string XScreen::titleOf(unsigned long id) const
{
    for (const ScreenWindow& window : windows())
        if (window.id == id)
            return window.title;
    return std::string();
}

bool XScreen::requestClose(const ScreenWindow& window) const
{
    Connection connection(mDisplay);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    // This is the message a window manager sends for the close box. True means only that it was
    // sent; the program decides whether to close.
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    bool sent = XSendEvent(display, window.id, False, NoEventMask, &event) != 0;
    XFlush(display);
    return sent;
}
