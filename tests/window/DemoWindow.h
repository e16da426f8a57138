#pragma once

#include "tests/window/ChildProcess.h"
#include "tests/window/XSession.h"
#include "tests/window/XvfbServer.h"

#include <QImage>

#include <chrono>
#include <memory>
#include <string>

/// The demo program started in a chosen folder on a private X server, with a
/// client session that found and focused its window.
class DemoWindow {
public:
    static constexpr const char* title = "Tolvane: Coin3d + OPAL";

    DemoWindow(const std::string& program, const std::string& folder);

    /// Collects the program's output, so that a full pipe never blocks it.
    void pump();
    /// Waits, collecting the program's output meanwhile.
    void wait(std::chrono::milliseconds duration);
    QImage shot();
    /// Escape held until the program ends; returns the exit status.
    int quit();

    XvfbServer server;
    std::unique_ptr<ChildProcess> program;
    std::unique_ptr<XSession> session;
    XSession::WindowId window = 0; ///< 0 if no window appeared
};
