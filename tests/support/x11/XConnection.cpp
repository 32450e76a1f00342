#include "x11/XConnection.h"

// Xlib's macros (None, Bool, Status) clash with other names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>

#include <cstring>
#include <dlfcn.h>

namespace {

// A 256 by 256 icon with its two size items takes 65,538 of these.
const long kLongestProperty = 1 << 20; // in 32-bit items

// Xlib asks a connection's extensions about every error before its process-wide handler,
// whose default ends the program. This hook, on our connection alone, makes the failed
// request return failure instead; SDL's connection in the same process keeps its own
// handling.
int failRequest(Display*, xError*, XExtCodes*, int* result)
{
    *result = 0;
    // Nonzero tells Xlib that the error is dealt with, so it does not go on to the process-wide
    // handler.
    return 1;
}

// XTest's key call, looked up in its library at run time: only the library itself is
// installed here, not its headers.
using FakeKeyEvent = int (*)(Display*, unsigned int keycode, int down, unsigned long delay);

FakeKeyEvent fakeKeyEvent()
{
    static const FakeKeyEvent call = [] {
        void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr
                   ? reinterpret_cast<FakeKeyEvent>(dlsym(library, "XTestFakeKeyEvent"))
                   : nullptr;
    }();
    return call;
}

} // namespace

XConnection::XConnection(const std::string& display)
    : mDisplay(XOpenDisplay(display.empty() ? nullptr : display.c_str()))
{
    if (mDisplay == nullptr)
        return;
    // A client-side extension, unknown to the server, provides the number that the error hook is
    // attached to.
    XExtCodes* codes = XAddExtension(mDisplay);
    if (codes != nullptr)
        XESetError(mDisplay, codes->extension, failRequest);
}

XConnection::~XConnection()
{
    if (mDisplay != nullptr)
        XCloseDisplay(mDisplay);
}

std::vector<ScreenWindow> XConnection::topLevelWindows()
{
    std::vector<ScreenWindow> found;
    if (mDisplay == nullptr)
        return found;
    Window root, up;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &up, &children, &count))
        return found;
    // XQueryTree lists the bottom window first, so the topmost one ends up last. A window that
    // closes during the loop is simply left out.
    for (unsigned int i = 0; i < count; i++) {
        ScreenWindow window;
        if (describe(children[i], &window))
            found.push_back(window);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

ScreenWindow XConnection::findMapped(const std::string& title)
{
    ScreenWindow found;
    if (mDisplay == nullptr)
        return found;
    // The grab holds the windows still while the tree is walked.
    XGrabServer(mDisplay);
    unsigned long window = findBelow(DefaultRootWindow(mDisplay), title);
    if (window != 0 && !describe(window, &found))
        found = ScreenWindow();
    XUngrabServer(mDisplay);
    // Sends the ungrab now. Left in Xlib's buffer, it would keep the other clients waiting until
    // this connection's next request.
    XFlush(mDisplay);
    return found;
}

unsigned long XConnection::findBelow(unsigned long parent, const std::string& title)
{
    Window root, up;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(mDisplay, parent, &root, &up, &children, &count))
        return 0;
    unsigned long found = 0;
    // Goes depth first: a child is tested before its descendants, and its whole subtree before the
    // next sibling. The loop stops at the first match.
    for (unsigned int i = 0; i < count && found == 0; i++) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(mDisplay, children[i], &attributes) &&
            attributes.map_state == IsViewable && titleOf(children[i]) == title)
            found = children[i];
        else
            found = findBelow(children[i], title);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

bool XConnection::describe(unsigned long window, ScreenWindow* found)
{
    XWindowAttributes attributes;
    int x = 0, y = 0;
    Window child;
    // A mapped window below an unmapped parent is not IsViewable and is turned down too. found is
    // written only once these requests have succeeded, so a failure leaves the caller's value as
    // it was.
    if (!XGetWindowAttributes(mDisplay, window, &attributes) ||
        attributes.map_state != IsViewable ||
        !XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), 0, 0, &x, &y, &child))
        return false;
    found->id = window;
    found->title = titleOf(window);
    // Edges are inclusive: a window at x 100 with width 50 ends at 149.
    found->frame = {x, y, x + attributes.width - 1, y + attributes.height - 1};
    return true;
}

std::string XConnection::titleOf(unsigned long window)
{
    std::string title;
    Atom utf8 = XInternAtom(mDisplay, "UTF8_STRING", False);
    Atom netName = XInternAtom(mDisplay, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The length of 1024 is in 32-bit units, so at most 4096 bytes of title are read. A missing
    // property still reports Success but leaves data null, which leads on to the older name below.
    if (XGetWindowProperty(mDisplay, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    // Reads WM_NAME, for windows that do not set _NET_WM_NAME.
    if (XFetchName(mDisplay, window, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

std::vector<unsigned long> XConnection::cardinals(unsigned long window, const char* property)
{
    std::vector<unsigned long> values;
    if (mDisplay == nullptr)
        return values;
    Atom type;
    int format = 0;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(mDisplay, window, XInternAtom(mDisplay, property, False), 0,
                           kLongestProperty, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        data == nullptr)
        return values;
    // Items of format 32 arrive as longs.
    if (format == 32) {
        const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
        values.reserve(count);
        // Where a long has 64 bits an item can arrive sign-extended, 0xff000000 as
        // 0xffffffffff000000; the mask brings back the 32-bit value.
        for (unsigned long i = 0; i < count; i++)
            values.push_back(items[i] & 0xffffffffUL);
    }
    XFree(data);
    return values;
}

// The setting belongs to the server and outlasts this connection, so whoever turns repeat off has
// to turn it on again.
bool XConnection::setKeyRepeat(bool on)
{
    if (mDisplay == nullptr)
        return false;
    if (on)
        XAutoRepeatOn(mDisplay);
    else
        XAutoRepeatOff(mDisplay);
    // Waits until the server has handled the change, so that it holds for keys sent after the
    // return.
    XSync(mDisplay, False);
    return true;
}

bool XConnection::sendKey(const std::string& keysym, bool down)
{
    FakeKeyEvent call = fakeKeyEvent();
    if (mDisplay == nullptr || call == nullptr)
        return false;
    KeyCode code = XKeysymToKeycode(mDisplay, XStringToKeysym(keysym.c_str()));
    if (code == 0)
        return false;
    call(mDisplay, code, down ? True : False, CurrentTime);
    XSync(mDisplay, False);
    return true;
}

bool XConnection::requestClose(unsigned long window)
{
    if (mDisplay == nullptr || window == 0)
        return false;
    XEvent event;
    // The data items not set below go out as 0.
    std::memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    bool sent = XSendEvent(mDisplay, window, False, NoEventMask, &event) != 0;
    // An error about a window gone meanwhile arrives now, while this connection expects it.
    XSync(mDisplay, False);
    // True means that the event was sent, not that the window has closed or still existed.
    return sent;
}

Picture XConnection::capture(const ScreenRect& region)
{
    Picture picture;
    // A default ScreenRect has right -1 and so width 0, and ends here.
    if (mDisplay == nullptr || region.width() <= 0 || region.height() <= 0)
        return picture;
    // The server refuses a region that reaches even partly outside the root window; failRequest
    // turns this into a null image.
    XImage* image = XGetImage(mDisplay, DefaultRootWindow(mDisplay), region.left, region.top,
                              static_cast<unsigned>(region.width()),
                              static_cast<unsigned>(region.height()), AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;
    picture.width = region.width();
    picture.height = region.height();
    picture.pixels.reserve(static_cast<size_t>(picture.width) * picture.height);
    // Row by row, as Picture stores its pixels. The mask drops whatever lies above the low 24
    // bits.
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++)
            picture.pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xffffff));
    XDestroyImage(image);
    return picture;
}
