#include "window/WindowSystem.h"

#include <Inventor/Qt/SoQt.h>
#include <QWidget>

// Xlib's macros (Bool, Status, None, ...) break Qt's headers: include it last.
#include <X11/Xlib.h>

namespace {

/// Whether the display named by DISPLAY accepts a connection. Qt aborts the
/// process when it cannot connect, so this is asked before Qt starts.
bool displayAvailable()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}

} // namespace

QWidget* WindowSystem::init(const char* appName, const char* className)
{
    if (!displayAvailable()) {
        return nullptr;
    }
    QWidget* window = SoQt::init(appName, className);
    // Without a size the main window comes up at 400 x 400 and an embedded
    // render area at 100 x 30; sized before it is shown, the area fills it.
    window->resize(defaultWidth, defaultHeight);
    return window;
}

void WindowSystem::show(QWidget* window)
{
    SoQt::show(window);
}

void WindowSystem::mainLoop()
{
    SoQt::mainLoop();
}
