// The demo's window under faults, on a private X server: the server dies
// under the running program, which must then end by itself, soon; and every
// key held at once while TAB is tapped fifty times a second, after which the
// program still runs and escape still ends it with status 0.

#include "tests/window/ChildProcess.h"
#include "tests/window/XSession.h"
#include "tests/window/XvfbServer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* windowTitle = "Tolvane: Coin3d + OPAL";
/// Generous: the sanitizer build starts several times slower.
constexpr std::chrono::seconds startTimeout{30};
constexpr std::chrono::seconds exitTimeout{20};
/// How soon the program must end once its X server has gone.
constexpr std::chrono::seconds orphanTimeout{5};

/// The demo on a private X server, with a client session that found and
/// focused its window.
class DemoWindow {
public:
    DemoWindow()
    {
        EXPECT_TRUE(server.isRunning()) << "Xvfb did not start";
        ChildProcess::Environment environment = ChildProcess::inheritedEnvironment();
        environment["DISPLAY"] = server.displayName();
        program = std::make_unique<ChildProcess>(TOLVANE_PROGRAM, std::vector<std::string>{},
                                                 TOLVANE_DATA_DIRECTORY, environment);
        session = std::make_unique<XSession>(server.displayName());
        window = session->findWindow(windowTitle, startTimeout, [this] { pump(); });
        EXPECT_NE(window, 0u) << program->standardError();
        if (window)
            session->focus(window);
    }

    /// Collects the program's output, so that a full pipe never blocks it.
    void pump() { program->waitForExit(std::chrono::milliseconds(0)); }

    void wait(std::chrono::milliseconds duration)
    {
        const auto end = Clock::now() + duration;
        while (Clock::now() < end) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    XvfbServer server;
    std::unique_ptr<ChildProcess> program;
    std::unique_ptr<XSession> session;
    XSession::WindowId window = 0;
};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The first line of text that mentions what, or empty.
std::string lineWith(const std::string& text, const std::string& what)
{
    const size_t at = text.find(what);
    if (at == std::string::npos)
        return {};
    const size_t newline = text.rfind('\n', at);
    const size_t begin = newline == std::string::npos ? 0 : newline + 1;
    return text.substr(begin, text.find('\n', at) - begin);
}

TEST(WindowFaults, TheProgramEndsByItselfSoonAfterItsXServerDies)
{
    DemoWindow demo;
    ASSERT_NE(demo.window, 0u);
    // Running and driving when the server goes.
    demo.session->holdKey(XK_Up, std::chrono::milliseconds(1000), [&] { demo.pump(); });
    ASSERT_FALSE(demo.program->hasExited()) << demo.program->standardError();

    // Xlib would end this process too if the server died under an open
    // session: close it first.
    demo.session.reset();
    const auto killed = Clock::now();
    demo.server.stop();
    const bool ended = demo.program->waitForExit(orphanTimeout);
    const double took = secondsSince(killed);
    const std::string err = demo.program->standardError();
    std::printf("X server killed: the program %s after %.2f s (exit status %d, signal %d); its "
                "words: %s\n",
                ended ? "ended" : "still ran", took, demo.program->exitStatus(),
                demo.program->exitSignal(), lineWith(err, "connection").c_str());
    EXPECT_TRUE(ended) << "still running " << orphanTimeout.count() << " s after its server died";
    // It ends through exit, as the window system's connection failure
    // handling does, not by a crash.
    EXPECT_EQ(demo.program->exitSignal(), 0) << err;
}

TEST(WindowFaults, EveryKeyHeldWithTabTappedFiftyTimesASecondLeavesItRunning)
{
    DemoWindow demo;
    ASSERT_NE(demo.window, 0u);
    // Every watched key but escape, which ends the program when held, and
    // TAB, which is tapped instead.
    const XSession::KeySymbol held[] = {XK_Up,     XK_Down,  XK_Left, XK_Right,
                                        XK_Return, XK_space, XK_a,    XK_n};
    for (XSession::KeySymbol key : held)
        demo.session->pressKey(key);

    const auto start = Clock::now();
    int taps = 0;
    while (secondsSince(start) < 10.0 && !demo.program->hasExited()) {
        demo.session->tapKey(XK_Tab);
        ++taps;
        // Fifty a second, on a fixed beat.
        const auto next = start + taps * std::chrono::milliseconds(20);
        while (Clock::now() < next) {
            demo.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    const double lasted = secondsSince(start);
    const bool running = !demo.program->hasExited();
    for (XSession::KeySymbol key : held)
        demo.session->releaseKey(key);
    const QImage shot = demo.session->screenshot(demo.window);
    std::printf("%zu keys held and TAB tapped %d times in %.1f s (%.0f a second): %s, window "
                "%dx%d\n",
                std::size(held), taps, lasted, taps / lasted, running ? "still running" : "ended",
                shot.width(), shot.height());
    EXPECT_TRUE(running) << demo.program->standardError();
    EXPECT_FALSE(shot.isNull()) << "the window is gone";

    demo.session->holdKey(XK_Escape, std::chrono::milliseconds(200), [&] { demo.pump(); });
    ASSERT_TRUE(demo.program->waitForExit(exitTimeout)) << "escape did not end it";
    EXPECT_EQ(demo.program->exitStatus(), 0) << demo.program->standardError();
}

} // namespace
