#include "tests/window/WindowToolkit.h"

#include "window/WindowSystem.h"

#include <cstdlib>

WindowToolkit& WindowToolkit::shared(const char* appName)
{
    static WindowToolkit toolkit = [appName] {
        WindowToolkit t;
        t.server = new XvfbServer;
        if (t.server->isRunning()) {
            setenv("DISPLAY", t.server->displayName().c_str(), 1);
            t.window = WindowSystem::init(appName, "TolvaneTest");
        }
        return t;
    }();
    return toolkit;
}
