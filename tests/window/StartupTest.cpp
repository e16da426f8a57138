// The program as a user and a window manager see it, on a private X server:
// its banner, its exit status without a display, its window, and the two
// ways it ends.

#include "tests/window/ChildProcess.h"
#include "tests/window/XSession.h"
#include "tests/window/XvfbServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include <X11/keysym.h>

namespace {

constexpr const char* expectedBanner =
    "Program Tolvane, version 1.0 (final version)\n"
    "===================================================\n"
    "More simple objects connected together and motor-powered on a flat terrain.\n"
    "The goal is to demonstrate the balanced motors-driven model.\n"
    "This is the final version including the internal object infrastructure.\n"
    "\n"
    "The gravitation affects all objects and keeps the model on the ground.\n"
    "There are no other forces involved - the movement is issued by the motors.\n"
    "\n"
    "User controls:\n"
    "  Press and hold the UP and DOWN keyboard arrows to accelrate and brake\n"
    "  Press and hold the LEFT and RIGHT keyboard arrows to steer\n"
    "  Press the TAB key to switch between cars\n"
    "\n"
    "For more info see chapter 4.9 in the main document\n";

constexpr const char* windowTitle = "Tolvane: Coin3d + OPAL";

/// Generous: the sanitizer build starts several times slower.
constexpr std::chrono::seconds startTimeout{20};
constexpr std::chrono::seconds exitTimeout{20};

std::unique_ptr<ChildProcess> startProgram(const ChildProcess::Environment& environment)
{
    return std::make_unique<ChildProcess>(TOLVANE_PROGRAM, std::vector<std::string>{},
                                          TOLVANE_DATA_DIRECTORY, environment);
}

TEST(StartupWithoutDisplay, PrintsTheBannerAndExitsWithStatusOneSilently)
{
    struct Row {
        const char* name;
        bool unset;
        const char* display;
    };
    const Row rows[] = {
        {"DISPLAY unset", true, ""},
        {"DISPLAY names a server that does not exist", false, ":4093"},
        {"DISPLAY empty", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChildProcess::Environment environment = ChildProcess::inheritedEnvironment();
        if (row.unset) {
            environment.erase("DISPLAY");
        } else {
            environment["DISPLAY"] = row.display;
        }
        auto program = startProgram(environment);
        ASSERT_TRUE(program->waitForExit(exitTimeout));
        EXPECT_EQ(program->exitStatus(), 1);
        EXPECT_EQ(program->standardOutput(), expectedBanner);
        EXPECT_EQ(program->standardError(), "");
    }
}

/// The program started on a private X server, with its window found.
class RunningProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << "Xvfb did not start";
        ChildProcess::Environment environment = ChildProcess::inheritedEnvironment();
        environment["DISPLAY"] = server.displayName();
        program = startProgram(environment);
        session = std::make_unique<XSession>(server.displayName());
        ASSERT_TRUE(session->isOpen());
        // Collecting its output meanwhile keeps a full pipe from blocking it.
        window = session->findWindow(windowTitle, startTimeout, [this] {
            program->waitForExit(std::chrono::milliseconds(0));
        });
        ASSERT_NE(window, 0u) << "no window titled '" << windowTitle << "'; exit status "
                              << program->exitStatus() << ", standard error:\n"
                              << program->standardError();
    }

    XvfbServer server;
    std::unique_ptr<ChildProcess> program;
    std::unique_ptr<XSession> session;
    XSession::WindowId window = 0;
};

TEST_F(RunningProgram, OpensItsTitledWindowAtLeast1024By768AfterTheBanner)
{
    XSession::Geometry g = session->geometry(window);
    EXPECT_TRUE(g.viewable);
    EXPECT_GE(g.width, 1024);
    EXPECT_GE(g.height, 768);
    EXPECT_EQ(session->title(window), windowTitle);
    // Written out before the window system starts, not when the program ends.
    EXPECT_EQ(program->standardOutput(), expectedBanner);
    EXPECT_FALSE(program->hasExited());
}

TEST_F(RunningProgram, WindowShowsTheScene)
{
    // Time for the first frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    QImage shot = session->screenshot(window);
    ASSERT_FALSE(shot.isNull());
    // Kept beside the test for a look: the terrain and the cars seen from
    // behind the second car.
    shot.save("startup-scene.png");
    // A window that shows nothing (no frame drawn, or the camera and the
    // light over an empty scene) is one colour everywhere.
    QRgb first = shot.pixel(0, 0);
    int others = 0;
    for (int y = 0; y < shot.height(); y += 7) {
        for (int x = 0; x < shot.width(); x += 7) {
            others += shot.pixel(x, y) != first ? 1 : 0;
        }
    }
    EXPECT_GT(others, 0);
}

TEST_F(RunningProgram, WindowManagerCloseEndsItWithStatusZero)
{
    session->requestClose(window);
    ASSERT_TRUE(program->waitForExit(exitTimeout));
    EXPECT_EQ(program->exitSignal(), 0);
    EXPECT_EQ(program->exitStatus(), 0) << program->standardError();
    EXPECT_EQ(program->standardOutput(), expectedBanner) << "nothing but the banner";
}

TEST_F(RunningProgram, EscapeKeyEndsItWithStatusZero)
{
    ASSERT_TRUE(session->hasXTest());
    session->focus(window);
    // Held until the program ends, as a person would hold it: a press and
    // release that both arrive before the next step are never seen, and on a
    // loaded machine a frame can take longer than a quick tap.
    session->pressKey(XK_Escape);
    const bool ended = program->waitForExit(exitTimeout);
    session->releaseKey(XK_Escape);
    ASSERT_TRUE(ended);
    EXPECT_EQ(program->exitSignal(), 0);
    EXPECT_EQ(program->exitStatus(), 0) << program->standardError();
    EXPECT_EQ(program->standardOutput(), expectedBanner);
}

} // namespace
