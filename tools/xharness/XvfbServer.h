#pragma once

#include "tools/xharness/TemporaryFolder.h"

#include <string>
#include <sys/types.h>

/// A private X server (Xvfb) on a display number it picks itself, with one
/// 1280x1024x24 screen and GLX, for tests and timings that open windows. It
/// ends with the object, or with the process that started it if that dies
/// first.
class XvfbServer {
public:
    /// Starts the server and waits until it accepts connections.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// Whether the server started and has not been stopped.
    bool isRunning() const { return pid > 0; }
    /// The DISPLAY value that reaches it, e.g. ":3"; empty if it did not start.
    const std::string& displayName() const { return name; }
    /// Why it is not running, with what the server wrote, for a failure
    /// message; empty while it runs.
    std::string failure() const;

    /// Terminates the server and waits for it to end.
    void stop();

private:
    std::string output() const;

    TemporaryFolder folder{"tolvane-xvfb"};
    pid_t pid = -1;
    std::string name;
    std::string why;
};
