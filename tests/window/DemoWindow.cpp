#include "tests/window/DemoWindow.h"

#include <thread>

#include <X11/keysym.h>

namespace {

/// Generous: the sanitizer build starts several times slower.
constexpr std::chrono::seconds startTimeout{30};
constexpr std::chrono::seconds exitTimeout{20};

} // namespace

DemoWindow::DemoWindow(const std::string& programPath, const std::string& folder)
{
    if (!server.isRunning())
        return;
    ChildProcess::Environment environment = ChildProcess::inheritedEnvironment();
    environment["DISPLAY"] = server.displayName();
    program = std::make_unique<ChildProcess>(programPath, std::vector<std::string>{}, folder,
                                             environment);
    session = std::make_unique<XSession>(server.displayName());
    window = session->findWindow(title, startTimeout, [this] { pump(); });
    if (window)
        session->focus(window);
}

void DemoWindow::pump()
{
    program->waitForExit(std::chrono::milliseconds(0));
}

void DemoWindow::wait(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

QImage DemoWindow::shot()
{
    return session->screenshot(window);
}

int DemoWindow::quit()
{
    session->pressKey(XK_Escape);
    const bool ended = program->waitForExit(exitTimeout);
    session->releaseKey(XK_Escape);
    return ended ? program->exitStatus() : -1;
}
