#pragma once

#include "tools/xharness/ChildProcess.h"
#include "tools/xharness/XSession.h"
#include "tools/xharness/XvfbServer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// The demo program started in a chosen folder on a private X server, with a
/// client session that found its window, focused it and counts the frames it
/// draws. Every wait polls for what it needs to see, with a deadline that only
/// a fault reaches, and keeps what it saw last for the failure message.
class DemoWindow {
public:
    /// The title the program must show, written out here rather than read
    /// from the program's header, so that a changed title fails the tests.
    static constexpr const char* title = "Tolvane: Coin3d + OPAL";
    /// How long any one wait may take. The sanitizer build on two busy cores
    /// starts in seconds and draws a frame in under one; only a fault takes
    /// this long.
    static constexpr std::chrono::seconds patience{30};

    /// Starts the program with the arguments and waits until its window is
    /// mapped; window stays 0 if none appeared (report() says why).
    DemoWindow(const std::string& program, const std::string& folder,
               const std::vector<std::string>& arguments = {});

    /// Collects the program's output, so that a full pipe never blocks it.
    void pump();
    QImage shot();

    /// Looks at the window each time a frame has been drawn (at least every
    /// quarter second) until seen holds for its picture, or for patience;
    /// returns whether it held. what names the sight for report().
    bool waitFor(const std::string& what, const std::function<bool(const QImage&)>& seen);
    /// Waits until the scene is drawn across the window. It is mapped before
    /// its first GL frame, and the first thing drawn may be a small patch in
    /// a corner, before the GL area has its full size.
    bool waitUntilDrawn();
    /// The last picture a wait looked at (null before any).
    const QImage& lastShot() const { return last; }
    /// Seconds since the program was started.
    double secondsRunning() const;

    /// Presses the key and keeps it held until the program has handled the
    /// press and drawn frames frames since, then releases it. Every frame
    /// follows a step of the World, so the steps after the first of them saw
    /// the key held; a key that acts on release (TAB) acts at the step after
    /// the release. Returns whether all that was seen within patience.
    bool holdKeyForFrames(XSession::KeySymbol key, int frames);
    /// Waits until the program has drawn count more frames.
    bool waitForFrames(int count);
    /// Presses and releases the key at once and waits until the program has
    /// handled both (a key acted on at its press); whether it did in time.
    bool tapKey(XSession::KeySymbol key);

    /// Escape held until the program ends, as a person would hold it: a press
    /// and release that fall between two steps are never seen. Succeeds if
    /// it ended with status 0; otherwise says how it ended and what it wrote
    /// on standard error.
    ::testing::AssertionResult quitsWithStatusZero();

    /// What the program and its window were doing, for a failure message:
    /// the last wait and the picture it saw, the frames drawn, and how the
    /// program stands with its standard error.
    std::string report();

    XvfbServer server;
    std::unique_ptr<ChildProcess> program;
    std::unique_ptr<XSession> session;
    XSession::WindowId window = 0; ///< 0 if no window appeared

private:
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::string waitedFor;
    QImage last;
};

/// Share of a picture's pixels (sampled) that are not the black that the GL
/// area is cleared to: near 0 for an undrawn window or an empty scene.
double drawnShare(const QImage& picture);
