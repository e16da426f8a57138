/*
 * Drives and watches windows on an X server as a user would: it finds them by title, sends keys,
 * buttons and pointer moves through XTEST, and copies their contents into images. Requests on a
 * program's window run inside an ErrorTrap, because the window may vanish at any moment. Events
 * are taken in by readEvents alone, which counts damage reports and notes ping answers;
 * waitForFrames and roundTrip poll those numbers until a deadline. Frames are counted only after
 * watchFrames has succeeded for a window.
 */
#include "tools/xharness/XSession.h"

#include <algorithm>
#include <thread>

// Xlib's macros break Qt's headers: include it after them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

namespace {

/// Time between two looks for a window.
constexpr std::chrono::milliseconds pollInterval{20};

// This only grows, and each trap compares it with the value at its own start. Xlib passes its
// error handler no user data, so the count cannot be a member.
int ignoredErrors = 0;

/// Records X errors instead of ending the process (Xlib's default), while a
/// request that may fail on a vanishing window is made.
int countError(Display*, XErrorEvent*)
{
    ++ignoredErrors;
    return 0;
}

// Xlib buffers requests, so an error arrives later than the call that caused it. The XSync in the
// constructor lets the former handler have the errors of earlier requests; the one in the
// destructor makes sure that those of the trapped requests are counted before that handler
// returns.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* d) : display(d), before(ignoredErrors)
    {
        XSync(display, False);
        previous = XSetErrorHandler(countError);
    }
    ~ErrorTrap()
    {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    bool failed()
    {
        // The error of the latest request may still be on its way, so this waits for the server to
        // work through everything sent.
        XSync(display, False);
        return ignoredErrors != before;
    }

private:
    Display* display;
    int before;
    int (*previous)(Display*, XErrorEvent*) = nullptr;
};

std::string windowName(Display* display, Window window)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) {
        return {};
    }
    // The name is memory from Xlib: it is copied first, then released with XFree.
    std::string result = name;
    XFree(name);
    return result;
}

// Searches depth first, a window before its children, and returns 0 if none matches. The whole
// tree is walked because a window manager may place a program's window inside a frame of its own.
// A window counts once it is viewable, which also requires all its ancestors to be mapped. The
// caller must hold an ErrorTrap, as windows can vanish during the walk.
Window findByName(Display* display, Window window, const std::string& title)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable && windowName(display, window) == title) {
        return window;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        found = findByName(display, children[i], title);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Counts the zero bits below a colour mask: 0xff0000 gives 16 and 0xff gives 0. The test for 0
// keeps a mask without bits from looping forever.
int shiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

XSession::XSession(const std::string& displayName) : display(XOpenDisplay(displayName.c_str()))
{
    if (display != nullptr) {
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        xtest = XTestQueryExtension(display, &event, &error, &major, &minor) != 0;
        // The server assigns event numbers to extensions, so a damage event is recognised by this
        // base plus XDamageNotify.
        if (XDamageQueryExtension(display, &event, &error) != 0)
            damageEventBase = event;
        // Answers to pings are sent to the root window.
        XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask);
    }
}

XSession::~XSession()
{
    if (display != nullptr) {
        XCloseDisplay(display);
    }
}

XSession::WindowId XSession::findWindow(const std::string& title, std::chrono::milliseconds timeout,
                                        const std::function<void()>& idle)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Window found = 0;
        {
            // The trap ends before idle runs, so that errors from the caller's own X requests are
            // not swallowed here.
            ErrorTrap trap(display);
            found = findByName(display, DefaultRootWindow(display), title);
        }
        // Tested after the search, so even a timeout of 0 looks once. The result is 0 if no window
        // was found in time.
        if (found != 0 || std::chrono::steady_clock::now() >= deadline) {
            return found;
        }
        if (idle) {
            idle();
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

void XSession::pause(const std::function<void()>& idle)
{
    // Calling an empty std::function would throw.
    if (idle)
        idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void XSession::readEvents()
{
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // XPending does not wait for events, so the loop ends as soon as those that have arrived are
    // used up.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (damageEventBase >= 0 && event.type == damageEventBase + XDamageNotify) {
            // Cleared at once, so that the next frame reports again. The
            // window may have gone meanwhile, with its damage record: Xlib's
            // default answer to that error would end the test.
            ErrorTrap trap(display);
            XDamageSubtract(display, reinterpret_cast<XDamageNotifyEvent*>(&event)->damage, None,
                            None);
            ++frames;
        } else if (event.type == ClientMessage && event.xclient.format == 32 &&
                   static_cast<Atom>(event.xclient.data.l[0]) == ping) {
            // Keeping the highest serial means a late answer to an earlier ping cannot take the
            // value back.
            pingsAnswered = std::max(pingsAnswered, event.xclient.data.l[1]);
        }
    }
}

bool XSession::watchFrames(WindowId window)
{
    if (damageEventBase < 0)
        return false;
    ErrorTrap trap(display);
    // One window is watched at a time; a new watch ends the one before and starts the count again
    // at 0.
    if (damage != 0)
        XDamageDestroy(display, damage);
    // In this mode the server reports when the damaged region stops being empty, and then stays
    // silent until XDamageSubtract in readEvents empties it. Several drawings between two reads
    // therefore count as one frame, so events must be read often for the count to follow the
    // program.
    damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    frames = 0;
    if (trap.failed()) {
        damage = 0;
        return false;
    }
    return true;
}

long XSession::framesDrawn()
{
    readEvents();
    return frames;
}

bool XSession::waitForFrames(long count, std::chrono::milliseconds timeout,
                             const std::function<void()>& idle)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // framesDrawn first takes in the reports already waiting, so frames drawn before this call do
    // not count. With 10 frames so far and a count of 3, the wait lasts until 13.
    const long target = framesDrawn() + count;
    while (framesDrawn() < target) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pause(idle);
    }
    return true;
}

bool XSession::roundTrip(WindowId window, std::chrono::milliseconds timeout,
                         const std::function<void()>& idle)
{
    // The serial goes where a window manager puts its timestamp, and comes
    // back in the answer.
    const long serial = ++pingsSent;
    if (!sendProtocol(window, "_NET_WM_PING", serial))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        readEvents();
        // An answer to an earlier ping, perhaps one that timed out, carries a smaller serial and
        // does not end this wait.
        if (pingsAnswered >= serial)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pause(idle);
    }
}

XSession::Geometry XSession::geometry(WindowId window)
{
    Geometry result;
    ErrorTrap trap(display);
    XWindowAttributes attributes;
    // A window that is gone leaves the result as it was constructed.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || trap.failed()) {
        return result;
    }
    Window child = 0;
    // The position in attributes is relative to the parent, which may be a window manager's frame.
    // Translating the window's own corner gives root coordinates, which the pointer requests in
    // focus and movePointer need.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &result.x, &result.y,
                          &child);
    result.width = attributes.width;
    result.height = attributes.height;
    result.viewable = attributes.map_state == IsViewable;
    return result;
}

std::string XSession::title(WindowId window)
{
    ErrorTrap trap(display);
    return windowName(display, window);
}

void XSession::focus(WindowId window)
{
    Geometry g = geometry(window);
    ErrorTrap trap(display);
    XRaiseWindow(display, window);
    // The pointer goes to the middle: a window of 800 by 600 at 100, 50 puts it at 500, 350.
    XTestFakeMotionEvent(display, DefaultScreen(display), g.x + g.width / 2, g.y + g.height / 2,
                         CurrentTime);
    // The server answers with an error if the window is not viewable; the trap absorbs it and the
    // focus stays where it was.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

void XSession::sendKey(KeySymbol key, bool press)
{
    // XTEST takes key codes, and the server's keyboard map decides which code carries a symbol. No
    // modifier is added, so a symbol that needs Shift sends its plain key.
    KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, press ? True : False, CurrentTime);
    XSync(display, False);
}

void XSession::pressKey(KeySymbol key)
{
    // The server holds the key down until releaseKey is called with the same symbol.
    sendKey(key, true);
}

void XSession::releaseKey(KeySymbol key)
{
    sendKey(key, false);
}

void XSession::tapKey(KeySymbol key)
{
    // Both in one request buffer: the server stamps them with the same time.
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

void XSession::holdKey(KeySymbol key, std::chrono::milliseconds duration,
                       const std::function<void()>& idle)
{
    sendKey(key, true);
    // sendKey has synchronised with the server, so the key is already down when the time starts.
    // It stays down for at least the duration, and longer by whatever the last idle call and sleep
    // run over.
    auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        if (idle) {
            idle();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sendKey(key, false);
}

void XSession::clickButton(unsigned button)
{
    // The click lands wherever the pointer is, so movePointer or focus has to place it first.
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
}

void XSession::movePointer(WindowId window, int x, int y)
{
    const Geometry g = geometry(window);
    // x and y count from the window's top left corner, while XTEST wants positions on the screen.
    XTestFakeMotionEvent(display, DefaultScreen(display), g.x + x, g.y + y, CurrentTime);
    XSync(display, False);
}

void XSession::pressButton(unsigned button)
{
    // The button stays down until releaseButton; pointer moves in between make a drag.
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XSync(display, False);
}

void XSession::releaseButton(unsigned button)
{
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
}

bool XSession::sendProtocol(WindowId window, const char* protocol, long time)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, protocol, False));
    event.xclient.data.l[1] = time;
    // A ping's answer is addressed to the root window, so this field is what still names the
    // window that was asked.
    event.xclient.data.l[2] = static_cast<long>(window);
    ErrorTrap trap(display);
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events it selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    return !trap.failed();
}

void XSession::requestClose(WindowId window)
{
    // This asks and does not wait: the program itself decides whether and when to close the
    // window.
    sendProtocol(window, "WM_DELETE_WINDOW", CurrentTime);
}

QImage XSession::screenshot(WindowId window)
{
    Geometry g = geometry(window);
    // XGetImage fails on a window that is not viewable, and an image needs at least one pixel.
    if (!g.viewable || g.width <= 0 || g.height <= 0) {
        return {};
    }
    ErrorTrap trap(display);
    // The whole window must lie on the screen, or the server answers with an error and the result
    // is a null image. X leaves the contents of parts covered by other windows undefined, so the
    // window should be raised first, as focus does.
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(g.width),
                              static_cast<unsigned>(g.height), AllPlanes, ZPixmap);
    if (image == nullptr || trap.failed()) {
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return {};
    }
    int redShift = shiftOf(image->red_mask);
    int greenShift = shiftOf(image->green_mask);
    int blueShift = shiftOf(image->blue_mask);
    QImage result(g.width, g.height, QImage::Format_RGB32);
    for (int y = 0; y < g.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < g.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            // Each channel is masked out and moved down to the lowest bits: 0x336699 with the
            // masks 0xff0000, 0xff00 and 0xff gives 0x33, 0x66 and 0x99. Nothing is scaled, so
            // this relies on masks eight bits wide.
            line[x] = qRgb(static_cast<int>((pixel & image->red_mask) >> redShift),
                           static_cast<int>((pixel & image->green_mask) >> greenShift),
                           static_cast<int>((pixel & image->blue_mask) >> blueShift));
        }
    }
    XDestroyImage(image);
    return result;
}
