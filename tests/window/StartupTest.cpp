// The program as a user and a window manager see it, on a private X server:
// its banner, its options (answered before any display is opened), its exit
// status without a display, its window, and the two ways it ends.

#include "tests/support/FileText.h"
#include "tests/window/DemoWindow.h"
#include "tools/xharness/ChildProcess.h"
#include "tools/xharness/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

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
        ASSERT_TRUE(program->waitForExit(DemoWindow::patience)) << program->report();
        EXPECT_EQ(program->exitStatus(), 1) << program->report();
        EXPECT_EQ(program->standardOutput(), expectedBanner);
        EXPECT_EQ(program->standardError(), "");
    }
}

TEST(StartupOptions, HelpAndBadOptionsAnswerBeforeTheDisplayIsOpened)
{
    // Without a display the program would print its banner and exit with
    // status 1: any other answer came before it tried.
    TemporaryFolder folder;
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        const char* out; ///< part of standard output; standard error is empty
        const char* err; ///< part of standard error's one line
    };
    const Row rows[] = {
        {"--help",
         {"--help"},
         0,
         "usage: tolvane [--record FILE] [--car FILE] [--set FIELD=VALUE]... [--help], or "
         "tolvane --replay FILE\n",
         nullptr},
        {"an unknown option",
         {"--fly"},
         2,
         nullptr,
         "tolvane: unknown option '--fly' (usage: tolvane [--record FILE] [--car FILE] "},
        {"--record without its FILE", {"--record"}, 2, nullptr, "tolvane: --record: missing FILE"},
        {"--record into a folder", {"--record", folder.path()}, 2, nullptr, "' is a folder"},
        {"--record into a folder that does not exist",
         {"--record", folder / "none/session.rec"},
         2,
         nullptr,
         "tolvane: --record: no folder '"},
        {"an argument that is no option",
         {"session.rec"},
         2,
         nullptr,
         "tolvane: unexpected argument 'session.rec'"},
        // The drive tool's table of bad descriptions covers the reader; here
        // that the window gets no further.
        {"a car description that does not exist",
         {"--car", "none.toml"},
         2,
         nullptr,
         "tolvane: --car none.toml: cannot read it"},
        {"a field out of its range",
         {"--set", "car.wheel_radius=0"},
         2,
         nullptr,
         "tolvane: --set: car.wheel_radius: 0 is out of its range"},
        {"variants are the drive tool's",
         {"--set", "car.drive.torque=170,340"},
         2,
         nullptr,
         "tolvane: --set: one value in the window"},
        // A replay takes nothing else; the replay tests cover bad recordings.
        {"--replay without its FILE", {"--replay"}, 2, nullptr, "tolvane: --replay: missing FILE"},
        {"--replay beside --record",
         {"--replay", "session.rec", "--record", "again.rec"},
         2,
         nullptr,
         "tolvane: --replay takes no --record"},
        {"--replay beside --car",
         {"--car", "my.toml", "--replay", "session.rec"},
         2,
         nullptr,
         "tolvane: --replay takes no --car: the recording holds the car it was driven with"},
        {"--replay beside --set",
         {"--replay", "session.rec", "--set", "car.drive.torque=340"},
         2,
         nullptr,
         "tolvane: --replay takes no --set"},
        {"--replay of no file",
         {"--replay", "none.rec"},
         2,
         nullptr,
         "tolvane: --replay: cannot read 'none.rec': No such file or directory"},
        {"--replay of a folder", {"--replay", folder.path()}, 2, nullptr, "' is a folder"},
    };
    ChildProcess::Environment environment = ChildProcess::inheritedEnvironment();
    environment.erase("DISPLAY");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChildProcess program(TOLVANE_PROGRAM, row.arguments, folder.path(), environment);
        ASSERT_TRUE(program.waitForExit(DemoWindow::patience)) << program.report();
        EXPECT_EQ(program.exitSignal(), 0) << program.report();
        EXPECT_EQ(program.exitStatus(), row.status) << program.report();
        const std::string out = program.standardOutput();
        const std::string err = program.standardError();
        if (row.out != nullptr) {
            EXPECT_EQ(out.rfind(row.out, 0), 0u) << out;
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(out, "") << "no banner before the answer";
            EXPECT_NE(err.find(row.err), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
    // The help names the keys and where a recording goes.
    ChildProcess help(TOLVANE_PROGRAM, {"--help"}, folder.path(), environment);
    ASSERT_TRUE(help.waitForExit(DemoWindow::patience)) << help.report();
    for (const char* part : {"up arrow", "down arrow", "left, right", "TAB", "escape",
                             "--record FILE", ".FILE.tmp-XXXXXX", "tolvane-drive", "--car FILE",
                             "--set FIELD=VALUE", "--replay FILE", "[ and ]"}) {
        EXPECT_NE(help.standardOutput().find(part), std::string::npos) << part;
    }
    // Nothing was written in the folder: no temporary, no recording.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// A recording whose first line cannot be written (a full device, a file size
// limit) ends the program before its banner and its window, status 1, with
// one line; the old file stays and no temporary is left. Before, it was
// found only once the display was open.
TEST(StartupOptions, ARecordingThatCannotBeWrittenEndsTheProgramBeforeItsWindow)
{
    TemporaryFolder folder;
    const std::string old = "an older recording\n";
    std::ofstream(folder / "session.rec") << old;
    ChildProcess::Environment environment = ChildProcess::inheritedEnvironment();
    environment.erase("DISPLAY");
    // No byte may be written into a file: as /dev/full takes none.
    ChildProcess program(
        "/bin/sh",
        {"-c", "ulimit -f 0 && exec \"$0\" \"$@\"", TOLVANE_PROGRAM, "--record", "session.rec"},
        folder.path(), environment);
    ASSERT_TRUE(program.waitForExit(DemoWindow::patience)) << program.report();
    EXPECT_EQ(program.exitStatus(), 1) << program.report();
    EXPECT_EQ(program.standardOutput(), "") << "no banner";
    const std::string err = program.standardError();
    EXPECT_EQ(err, "tolvane: --record: cannot write 'session.rec': File too large\n");
    EXPECT_EQ(fileText(folder / "session.rec"), old);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
        EXPECT_EQ(entry.path().filename(), "session.rec");
    }
    EXPECT_EQ(entries, 1);
}

/// The program started on a private X server, with its window found.
class RunningProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(demo.window, 0u) << demo.report(); }

    DemoWindow demo{TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY};
};

TEST_F(RunningProgram, OpensItsTitledWindowAtLeast1024By768AfterTheBanner)
{
    XSession::Geometry g = demo.session->geometry(demo.window);
    EXPECT_TRUE(g.viewable);
    EXPECT_GE(g.width, 1024);
    EXPECT_GE(g.height, 768);
    EXPECT_EQ(demo.session->title(demo.window), DemoWindow::title);
    // Written out before the window system starts, not when the program ends.
    EXPECT_EQ(demo.program->standardOutput(), expectedBanner);
    EXPECT_FALSE(demo.program->hasExited()) << demo.report();
}

TEST_F(RunningProgram, WindowShowsTheScene)
{
    // A window that shows nothing (no frame drawn, or the camera and the
    // light over an empty scene) is black everywhere.
    const bool drawn = demo.waitUntilDrawn();
    std::printf("the scene drawn %.2f s after start, in frame %ld\n", demo.secondsRunning(),
                demo.session->framesDrawn());
    // Kept beside the test for a look: the terrain and the cars seen from
    // behind the second car.
    demo.lastShot().save("startup-scene.png");
    EXPECT_TRUE(drawn) << demo.report();
}

TEST_F(RunningProgram, WindowManagerCloseEndsItWithStatusZero)
{
    demo.session->requestClose(demo.window);
    ASSERT_TRUE(demo.program->waitForExit(DemoWindow::patience)) << demo.report();
    EXPECT_EQ(demo.program->exitSignal(), 0) << demo.report();
    EXPECT_EQ(demo.program->exitStatus(), 0) << demo.report();
    EXPECT_EQ(demo.program->standardOutput(), expectedBanner) << "nothing but the banner";
}

TEST_F(RunningProgram, EscapeKeyEndsItWithStatusZero)
{
    ASSERT_TRUE(demo.session->hasXTest());
    // Held until the program ends, as a person would hold it: a press and
    // release that both arrive before the next step are never seen, and on a
    // loaded machine a frame can take longer than a quick tap.
    EXPECT_TRUE(demo.quitsWithStatusZero());
    EXPECT_EQ(demo.program->standardOutput(), expectedBanner);
}

} // namespace
