#pragma once

#include <QImage>
#include <chrono>
#include <functional>
#include <string>

struct _XDisplay;

/// A client connection to an X display that drives windows the way a user
/// and a window manager would: it finds windows by title, reads their
/// geometry, types real keys through the XTest extension, asks a window to
/// close and takes screenshots. It also sees what a user cannot: how many
/// frames a window has drawn, and when its program has handled the events
/// sent to it so far.
class XSession {
public:
    using WindowId = unsigned long;  ///< an X window id; 0 is none
    using KeySymbol = unsigned long; ///< an X keysym, e.g. XK_Escape

    struct Geometry {
        int x = 0; ///< position on the screen, pixels
        int y = 0;
        int width = 0; ///< inside size, pixels
        int height = 0;
        bool viewable = false; ///< mapped, and all its ancestors too
    };

    explicit XSession(const std::string& displayName);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool isOpen() const { return display != nullptr; }
    /// Whether the server offers the XTest extension that key presses need.
    bool hasXTest() const { return xtest; }

    /// Polls until a viewable window with exactly this title exists, or the
    /// timeout has passed (then 0). idle runs between polls; a test that owns
    /// the window in its own process passes its event processing here. A
    /// window is mapped before anything is drawn into it: see framesDrawn.
    WindowId findWindow(const std::string& title, std::chrono::milliseconds timeout,
                        const std::function<void()>& idle = {});

    /// Starts counting the frames drawn into a window, its child windows (a
    /// GL area) included; false if the window cannot be watched.
    bool watchFrames(WindowId window);
    /// Frames drawn since watchFrames, one per buffer swap or redraw.
    long framesDrawn();
    /// Waits until count more frames have been drawn than when called, or the
    /// timeout has passed; returns whether they were.
    bool waitForFrames(long count, std::chrono::milliseconds timeout,
                       const std::function<void()>& idle = {});

    /// Asks the program of a top-level window to answer (the _NET_WM_PING
    /// of window managers, which Qt answers from its event loop) and waits
    /// for the answer: once it has come, the program has handled every event
    /// that reached it before, the keys typed so far included. False if no
    /// answer came within the timeout.
    bool roundTrip(WindowId window, std::chrono::milliseconds timeout,
                   const std::function<void()>& idle = {});
    Geometry geometry(WindowId window);
    std::string title(WindowId window);

    /// Raises the window, moves the pointer into it and gives it the input
    /// focus, so that the keys that follow reach it.
    void focus(WindowId window);
    void pressKey(KeySymbol key);
    void releaseKey(KeySymbol key);
    /// Press and release at once, with the same server time.
    void tapKey(KeySymbol key);
    /// Press, keep held for the duration, release; idle runs while held.
    void holdKey(KeySymbol key, std::chrono::milliseconds duration,
                 const std::function<void()>& idle = {});
    /// Press and release of a mouse button (1 left, 2 middle, 3 right; 4
    /// and 5 a wheel's notch away from and toward the user) where the
    /// pointer is.
    void clickButton(unsigned button);
    /// The pointer moved to x, y pixels from a window's top left corner (the
    /// window's inside; outside it too).
    void movePointer(WindowId window, int x, int y);
    void pressButton(unsigned button);
    void releaseButton(unsigned button);

    /// What a window manager's close button sends: a WM_DELETE_WINDOW
    /// client message.
    void requestClose(WindowId window);

    /// The window's current contents; a null image if it cannot be read
    /// (not viewable, gone).
    QImage screenshot(WindowId window);

private:
    void sendKey(KeySymbol key, bool press);
    /// Sends a WM_PROTOCOLS client message, as a window manager does;
    /// returns whether the window took it.
    bool sendProtocol(WindowId window, const char* protocol, long time);
    /// Reads the events that have come: frames drawn, answers to pings.
    void readEvents();
    /// Calls idle, or sleeps a moment if there is none.
    static void pause(const std::function<void()>& idle);

    _XDisplay* display = nullptr;
    bool xtest = false;
    int damageEventBase = -1; ///< -1 without the DAMAGE extension
    unsigned long damage = 0; ///< 0 while no window is watched
    long frames = 0;
    long pingsSent = 0;
    long pingsAnswered = 0;
};
