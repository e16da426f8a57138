// The demo's window under faults, on a private X server: the server dies
// under the running program, which must then end by itself; and every
// key held at once while TAB is tapped fifty times a second, after which the
// program still runs and escape still ends it with status 0.

#include "tests/window/DemoWindow.h"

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
    DemoWindow demo(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY);
    ASSERT_NE(demo.window, 0u) << demo.report();
    // Running and driving when the server goes: up held for a few frames.
    ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
    ASSERT_TRUE(demo.holdKeyForFrames(XK_Up, 5)) << demo.report();
    ASSERT_FALSE(demo.program->hasExited()) << demo.report();

    // Xlib would end this process too if the server died under an open
    // session: close it first.
    demo.session.reset();
    const auto killed = Clock::now();
    demo.server.stop();
    const bool ended = demo.program->waitForExit(DemoWindow::patience);
    const double took = secondsSince(killed);
    const std::string err = demo.program->standardError();
    std::printf("X server killed: the program %s after %.2f s (exit status %d, signal %d); its "
                "words: %s\n",
                ended ? "ended" : "still ran", took, demo.program->exitStatus(),
                demo.program->exitSignal(), lineWith(err, "connection").c_str());
    EXPECT_TRUE(ended) << "still running " << DemoWindow::patience.count()
                       << " s after its server died";
    // It ends through exit, as the window system's connection failure
    // handling does, not by a crash.
    EXPECT_EQ(demo.program->exitSignal(), 0) << err;
}

TEST(WindowFaults, EveryKeyHeldWithTabTappedFiftyTimesASecondLeavesItRunning)
{
    DemoWindow demo(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY);
    ASSERT_NE(demo.window, 0u) << demo.report();
    // The keys meet the running loop, not a program still starting.
    ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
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
    EXPECT_TRUE(running) << demo.report();
    EXPECT_FALSE(shot.isNull()) << "the window is gone";
    EXPECT_TRUE(demo.waitForFrames(2)) << "the program no longer draws; " << demo.report();
    EXPECT_TRUE(demo.quitsWithStatusZero());
}

} // namespace
