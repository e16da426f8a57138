// Sessions of the program's window recorded under Xvfb and replayed by
// tolvane-drive: a session driven with held keys replays to the last bit
// and its CSV shows the cars driven; a session killed mid-drive replays up
// to its last whole record and leaves the older file whole; and recordings
// that are bad, or cut short, give their status and one line.

#include "app/CarField.h"
#include "app/ProgramVersion.h"
#include "app/Recording.h"
#include "app/SessionRecorder.h"
#include "tests/drive/DriveProgram.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/FileText.h"
#include "tests/window/DemoWindow.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;

/// The header of a recording by this build, as the program writes it.
std::string header()
{
    return std::string("tolvane-recording 2\nprogram ") + programVersion() + "\n# comment\n";
}

/// Keys held together until the program has handled their presses and
/// drawn frames frames since, then released.
bool holdKeys(DemoWindow& demo, std::initializer_list<XSession::KeySymbol> keys, int frames)
{
    for (XSession::KeySymbol key : keys)
        demo.session->pressKey(key);
    const bool seen = demo.session->roundTrip(demo.window, DemoWindow::patience, [&demo] {
        demo.pump();
    }) && demo.waitForFrames(frames);
    for (XSession::KeySymbol key : keys)
        demo.session->releaseKey(key);
    return seen;
}

/// The settings window (F3), opened; 0 if none appeared.
XSession::WindowId openSettings(DemoWindow& demo)
{
    demo.session->tapKey(XK_F3);
    return demo.session->findWindow("Tolvane: settings", DemoWindow::patience,
                                    [&demo] { demo.pump(); });
}

/// Types value into the settings window's field to, its keys moved there by
/// TAB or shift+TAB from the field from, which has them, in the window's
/// order (the fields that act while the cars drive first, as opened the
/// drive's torque); once the window has taken it, the program's window has
/// the keys again.
::testing::AssertionResult typeInSettings(DemoWindow& demo, XSession::WindowId settings,
                                          const std::string& from, const std::string& to,
                                          std::initializer_list<XSession::KeySymbol> value)
{
    std::vector<std::string> order;
    for (bool live : {true, false})
        for (const CarField& f : CarField::all())
            if (f.live == live)
                order.push_back(f.name);
    const auto start = std::find(order.begin(), order.end(), from);
    const auto end = std::find(order.begin(), order.end(), to);
    if (order.front() != "car.drive.torque" || start == order.end() || end == order.end())
        return ::testing::AssertionFailure()
               << "no " << from << " or " << to << " in the window, which begins with "
               << order.front();
    demo.session->focus(settings);
    if (end < start)
        demo.session->pressKey(XK_Shift_L);
    for (long i = 0; i < std::abs(end - start); ++i)
        demo.session->tapKey(XK_Tab);
    if (end < start)
        demo.session->releaseKey(XK_Shift_L);
    demo.session->pressKey(XK_Control_L);
    demo.session->tapKey(XK_a);
    demo.session->releaseKey(XK_Control_L);
    for (XSession::KeySymbol key : value)
        demo.session->tapKey(key);
    demo.session->tapKey(XK_Return);
    if (!demo.session->roundTrip(settings, DemoWindow::patience, [&demo] { demo.pump(); }))
        return ::testing::AssertionFailure() << demo.report();
    demo.session->focus(demo.window);
    return ::testing::AssertionSuccess();
}

/// Replays a recording of the drive's folder: every checkpoint must be met.
::testing::AssertionResult replaysToTheLastBit(const DriveProgram& drive, const std::string& name)
{
    const DriveProgram::Result replay = drive.run({"--replay", name});
    if (replay.status == 0 &&
        replay.err.find("checkpoints the same to the last bit; the session ended by escape") !=
            std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << replay.status << ": " << replay.err;
}

/// Writes text as a recording named name and replays it: a checkpoint must
/// differ, for a record that the session's motion depended on is gone.
::testing::AssertionResult goesAnotherWay(const DriveProgram& drive, const std::string& name,
                                          const std::string& text)
{
    std::ofstream(drive.path(name)) << text;
    const DriveProgram::Result replay = drive.run({"--replay", name});
    if (replay.status == 1 && replay.err.find("differs") != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << replay.status << ": " << replay.err;
}

/// The rows of one car, in time order.
std::vector<DriveProgram::Row> rowsOf(const std::vector<DriveProgram::Row>& rows, int car)
{
    std::vector<DriveProgram::Row> own;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(own),
                 [car](const DriveProgram::Row& r) { return r.car == car; });
    return own;
}

/// How far a car's chassis went over the ground (x and z) in the rows at
/// the given throttle.
double travelAtThrottle(const std::vector<DriveProgram::Row>& rows, double throttle)
{
    double travel = 0;
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].throttle == throttle && rows[i - 1].throttle == throttle)
            travel += std::hypot(rows[i].x - rows[i - 1].x, rows[i].z - rows[i - 1].z);
    return travel;
}

TEST(Replay, AWindowSessionDrivenWithHeldKeysReplaysToTheLastBit)
{
    DriveProgram drive;
    const std::string recording = drive.path("session.rec");
    DemoWindow demo(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY, {"--record", recording});
    ASSERT_NE(demo.window, 0u) << demo.report();
    ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
    // The second car, active at start: forward, then forward and left; TAB
    // moves the keys to the first car, which backs.
    ASSERT_TRUE(holdKeys(demo, {XK_Up}, 60)) << demo.report();
    ASSERT_TRUE(holdKeys(demo, {XK_Up, XK_Left}, 40)) << demo.report();
    ASSERT_TRUE(demo.holdKeyForFrames(XK_Tab, 3)) << demo.report();
    ASSERT_TRUE(holdKeys(demo, {XK_Down}, 90)) << demo.report();
    ASSERT_TRUE(demo.quitsWithStatusZero());

    const DriveProgram::Result replay =
        drive.run({"--replay", "session.rec", "--csv", "replay.csv", "--plot", "replay.png"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_NE(replay.err.find("checkpoints the same to the last bit; the session ended by escape"),
              std::string::npos)
        << replay.err;

    std::string columns;
    const std::vector<DriveProgram::Row> rows =
        DriveProgram::parseCsv(drive.read("replay.csv"), columns);
    const std::vector<DriveProgram::Row> first = rowsOf(rows, 0);
    const std::vector<DriveProgram::Row> second = rowsOf(rows, 1);
    ASSERT_GT(second.size(), 10u) << drive.read("replay.csv");
    // Each driven car moved while the keys drove it: a second of full
    // throttle takes a car several units (a unit is a tenth of that).
    EXPECT_GT(travelAtThrottle(second, 1.0), 1.0);
    EXPECT_GT(travelAtThrottle(first, -1.0), 0.5);
    // The left arrow steered the second car to its stop, 20 degrees left.
    const auto steered = std::min_element(
        second.begin(), second.end(),
        [](const DriveProgram::Row& a, const DriveProgram::Row& b) { return a.steer < b.steer; });
    EXPECT_EQ(steered->steer, -20);
    // The first car, which rolls forward down its slope at start, was
    // backing (toward +z) by the end of the down arrow's second and a half.
    const auto lastBacking = std::find_if(first.rbegin(), first.rend(),
                                          [](const auto& r) { return r.throttle == -1.0; });
    ASSERT_LT(lastBacking + 3, first.rend());
    EXPECT_GT(lastBacking->z, (lastBacking + 3)->z);
    EXPECT_TRUE(QImage(QString::fromStdString(drive.path("replay.png"))).width() > 0);
}

// A session of another car: the recording holds it, and the replay builds
// it; the same recording with the program's own car goes another way.
TEST(Replay, ASessionOfAnotherCarReplaysThatCarToTheLastBit)
{
    DriveProgram drive;
    std::ofstream(drive.path("car.toml")) << "[car]\nwheel_radius = 1.2\n[car.wheels]\nfriction "
                                             "= 0.6\n";
    const std::string recording = drive.path("session.rec");
    DemoWindow demo(
        TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY,
        {"--record", recording, "--car", drive.path("car.toml"), "--set", "car.drive.torque=300"});
    ASSERT_NE(demo.window, 0u) << demo.report();
    ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
    ASSERT_TRUE(holdKeys(demo, {XK_Up, XK_Left}, 90)) << demo.report();
    ASSERT_TRUE(demo.quitsWithStatusZero());

    const std::string text = drive.read("session.rec");
    for (const char* record : {"\ncar car.wheel_radius 1.2\n", "\ncar car.wheels.friction 0.6\n",
                               "\ncar car.drive.torque 300\n", "\ncar world.gravity 9.81\n"})
        EXPECT_NE(text.find(record), std::string::npos) << record << " missing in\n" << text;
    EXPECT_TRUE(replaysToTheLastBit(drive, "session.rec"));
    // The program's own torque in place of the session's.
    std::string own = text;
    own.replace(own.find("car car.drive.torque 300"), 24, "car car.drive.torque 170");
    EXPECT_TRUE(goesAnotherWay(drive, "own.rec", own));
}

// A field changed in the settings window (F3) while the car drives: the
// recording says so where the change acted, and the replay, which makes it
// at the same step, meets every checkpoint; without it the replay goes
// another way.
TEST(Replay, ASettingChangedInTheWindowWhileDrivingReplaysToTheLastBit)
{
    DriveProgram drive;
    const std::string recording = drive.path("session.rec");
    DemoWindow demo(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY, {"--record", recording});
    ASSERT_NE(demo.window, 0u) << demo.report();
    ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
    ASSERT_TRUE(holdKeys(demo, {XK_Up}, 30)) << demo.report();

    const XSession::WindowId settings = openSettings(demo);
    ASSERT_NE(settings, 0u) << "F3 showed no settings window: " << demo.report();
    ASSERT_TRUE(
        typeInSettings(demo, settings, "car.drive.torque", "car.drive.torque", {XK_3, XK_4, XK_0}));
    ASSERT_TRUE(holdKeys(demo, {XK_Up, XK_Left}, 60)) << demo.report();
    ASSERT_TRUE(demo.quitsWithStatusZero());

    const std::string text = drive.read("session.rec");
    const std::string change = "\nsetting car.drive.torque 340\n";
    const size_t at = text.find(change);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.find("\nstep ", at), std::string::npos) << "no step after the change";
    EXPECT_LT(text.find("\nstep "), at) << "no step before the change";
    EXPECT_TRUE(replaysToTheLastBit(drive, "session.rec"));
    std::string unchanged = text;
    unchanged.erase(at, change.size() - 1);
    EXPECT_TRUE(goesAnotherWay(drive, "unchanged.rec", unchanged));
}

/// The chassis height of the first car in a checkpoint line.
float firstChassisHeight(const std::string& checkpoint)
{
    std::istringstream words(checkpoint);
    std::string word;
    for (int i = 0; i < 4; ++i)
        words >> word; // "checkpoint", the time, "car", x
    float y = NAN;
    words >> y;
    return y;
}

/// The line that begins at, without its newline.
std::string lineAt(const std::string& text, size_t at)
{
    return text.substr(at, text.find('\n', at) - at);
}

// A field that needs the cars built again, changed in the settings window
// (F3): F5 builds them anew from it, which the recording holds after the
// restart (the whole car); the new cars start as lower as their wheels are
// smaller, take the window's next live change as the old ones did, and a
// second F5 puts them back there again. The replay builds the same cars at
// the same place and meets every checkpoint; without the car records after
// the restart it keeps the old cars and goes another way.
TEST(Replay, AWheelRadiusChangedInTheWindowBuildsNewCarsAtF5AndReplaysToTheLastBit)
{
    DriveProgram drive;
    const std::string recording = drive.path("session.rec");
    DemoWindow demo(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY, {"--record", recording});
    ASSERT_NE(demo.window, 0u) << demo.report();
    ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
    ASSERT_TRUE(holdKeys(demo, {XK_Up}, 30)) << demo.report();

    const XSession::WindowId settings = openSettings(demo);
    ASSERT_NE(settings, 0u) << "F3 showed no settings window: " << demo.report();
    ASSERT_TRUE(typeInSettings(demo, settings, "car.drive.torque", "car.wheel_radius",
                               {XK_1, XK_period, XK_2}));
    ASSERT_TRUE(holdKeys(demo, {XK_Up}, 20)) << demo.report();
    ASSERT_TRUE(demo.tapKey(XK_F5)) << demo.report();
    // The new cars are tuned as the old ones were, from the next step on.
    ASSERT_TRUE(
        typeInSettings(demo, settings, "car.wheel_radius", "car.drive.torque", {XK_3, XK_4, XK_0}));
    ASSERT_TRUE(holdKeys(demo, {XK_Up, XK_Left}, 60)) << demo.report();
    ASSERT_TRUE(demo.tapKey(XK_F5)) << demo.report();
    ASSERT_TRUE(holdKeys(demo, {XK_Up}, 30)) << demo.report();
    ASSERT_TRUE(demo.quitsWithStatusZero());

    const std::string text = drive.read("session.rec");
    const size_t started = text.find("\ncheckpoint 0 car ");
    const std::string rebuilt = "\nrestart\n" + Recording::carLines([] {
                                    CarDescription car;
                                    car.car.wheelRadius = 1.2f;
                                    return car;
                                }());
    const size_t first = text.find(rebuilt);
    ASSERT_NE(first, std::string::npos) << "no restart with the whole new car in\n" << text;
    const size_t again = text.find("\nrestart\ncheckpoint 0 car ", first + 1);
    ASSERT_NE(again, std::string::npos) << "the second F5 built the cars again:\n" << text;
    const size_t tuned = text.find("\nsetting car.drive.torque 340\n");
    ASSERT_NE(tuned, std::string::npos) << "the new cars took no change:\n" << text;
    EXPECT_GT(tuned, first) << text;
    EXPECT_LT(tuned, again) << text;
    // Placed with their wheels as far clear of the ground: the chassis
    // 0.3 lower, the wheels' radius less.
    const std::string startUp = lineAt(text, started + 1);
    const std::string restarted = lineAt(text, first + rebuilt.size());
    ASSERT_EQ(restarted.rfind("checkpoint 0 car ", 0), 0u) << restarted;
    EXPECT_NEAR(firstChassisHeight(restarted), firstChassisHeight(startUp) - 0.3f, 1e-4f)
        << restarted << "\nagainst the start-up's\n"
        << startUp;
    EXPECT_EQ(lineAt(text, again + std::string("\nrestart\n").size()), restarted);

    EXPECT_TRUE(replaysToTheLastBit(drive, "session.rec"));
    std::string asBuilt = text;
    asBuilt.erase(first + std::string("\nrestart").size(),
                  rebuilt.size() - std::string("\nrestart\n").size());
    EXPECT_TRUE(goesAnotherWay(drive, "asbuilt.rec", asBuilt));
    // The window's replay, which seeks, does not yet move between the worlds
    // of a session that built the cars again: one line, before the window.
    const DriveProgram::Result window =
        drive.runProgram(TOLVANE_PROGRAM, {"--replay", "session.rec"});
    EXPECT_EQ(window.status, 2) << window.err;
    EXPECT_NE(window.err.find("the session built the cars again at a restart"), std::string::npos)
        << window.err;
}

// The window layer's keys in a recorded session: P stops the steps, O takes
// one at a time, R rights the active car, F5 restarts the scene, O steps it,
// P runs the steps again. The recording says so in that order, and its
// replay, which rights the car and restarts the scene with the window's own
// operations, meets every checkpoint: the one of the scene as restarted too.
TEST(Replay, PauseSingleStepsARightingAndARestartInTheWindowReplayToTheLastBit)
{
    DriveProgram drive;
    const std::string recording = drive.path("session.rec");
    DemoWindow demo(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY, {"--record", recording});
    ASSERT_NE(demo.window, 0u) << demo.report();
    ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
    ASSERT_TRUE(holdKeys(demo, {XK_Up}, 60)) << demo.report();
    ASSERT_TRUE(demo.tapKey(XK_p)) << demo.report();
    ASSERT_TRUE(demo.tapKey(XK_o)) << demo.report();
    ASSERT_TRUE(demo.tapKey(XK_o)) << demo.report();
    ASSERT_TRUE(demo.tapKey(XK_r)) << demo.report();
    ASSERT_TRUE(demo.tapKey(XK_F5)) << demo.report();
    ASSERT_TRUE(demo.tapKey(XK_o)) << demo.report();
    ASSERT_TRUE(demo.tapKey(XK_p)) << demo.report();
    ASSERT_TRUE(holdKeys(demo, {XK_Up}, 30)) << demo.report();
    ASSERT_TRUE(demo.quitsWithStatusZero());

    const std::string text = drive.read("session.rec");
    const size_t paused = text.find("\npause\n");
    const size_t righted = text.find("\nupright\n");
    const size_t restarted = text.find("\nrestart\ncheckpoint 0 car ");
    const size_t resumed = text.find("\nresume\n");
    ASSERT_NE(paused, std::string::npos) << text;
    ASSERT_NE(righted, std::string::npos) << text;
    ASSERT_NE(restarted, std::string::npos) << text;
    ASSERT_NE(resumed, std::string::npos) << text;
    EXPECT_LT(paused, righted);
    EXPECT_LT(righted, restarted);
    EXPECT_LT(restarted, resumed);
    // While paused, O's three steps and no other.
    int steps = 0;
    for (size_t at = text.find("\nstep ", paused); at < resumed; at = text.find("\nstep ", at + 1))
        ++steps;
    EXPECT_EQ(steps, 3) << text.substr(paused, resumed - paused);

    EXPECT_TRUE(replaysToTheLastBit(drive, "session.rec"));
}

/// The session's seconds at the end of each recorded step, summed as the
/// program sums them.
std::vector<double> stepEnds(const std::string& recording)
{
    std::vector<double> ends;
    double seconds = 0.0;
    for (size_t at = recording.find("\nstep "); at != std::string::npos;
         at = recording.find("\nstep ", at + 1)) {
        seconds += std::strtof(recording.c_str() + at + 6, nullptr);
        ends.push_back(seconds);
    }
    return ends;
}

/// Pixels of two pictures of one size whose colours differ by more than an
/// edge drawn with and without multisampling can (a channel by over 40).
long pixelsApart(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return static_cast<long>(a.width()) * a.height();
    long apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 ||
                std::abs(qBlue(p) - qBlue(q)) > 40)
                ++apart;
        }
    return apart;
}

/// Whether a picture of the window shows the step the drive tool's frames
/// show after that many steps: no nearer to the frame of a step around it
/// (a step shorter than the engine's 0.02 s may take none, and then shows
/// what the step before it did), and apart from it only where the drive
/// tool's multisampled edges are (the cars', the ramp's and the horizon's
/// outlines, a few tenths of a percent of the picture; half a second off,
/// 4 to 9 %).
bool showsStep(const DriveProgram& drive, long step, long steps, const QImage& picture,
               std::string& saw)
{
    long nearest = -1, nearestApart = 0, apartAtStep = 0;
    for (long k = std::max(1L, step - 3); k <= std::min(steps, step + 3); ++k) {
        char name[40];
        std::snprintf(name, sizeof name, "shots/frame-%05ld.png", k);
        const long apart = pixelsApart(picture, QImage(QString::fromStdString(drive.path(name))));
        if (nearest < 0 || apart < nearestApart) {
            nearest = k;
            nearestApart = apart;
        }
        if (k == step)
            apartAtStep = apart;
    }
    saw = "nearest to step " + std::to_string(nearest) + " (" + std::to_string(nearestApart) +
          " pixels apart), " + std::to_string(apartAtStep) + " from step " + std::to_string(step);
    return apartAtStep == nearestApart && apartAtStep < picture.width() * picture.height() / 100;
}

// A session recorded in the window, replayed in the window: it plays to its
// end and stands there, and at the steps its seeks land on, at the
// checkpoints' times, it shows the cars where the drive tool's frames of
// the same replay do, through the same camera; seeking back and forward
// again draws the same picture to the last pixel.
TEST(Replay, ASessionReplayedInTheWindowShowsTheCarsWhereTheDriveToolsFramesDo)
{
    DriveProgram drive;
    const std::string recording = drive.path("session.rec");
    {
        DemoWindow demo(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY, {"--record", recording});
        ASSERT_NE(demo.window, 0u) << demo.report();
        ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
        ASSERT_TRUE(holdKeys(demo, {XK_Up}, 180)) << demo.report();
        ASSERT_TRUE(holdKeys(demo, {XK_Up, XK_Left}, 90)) << demo.report();
        ASSERT_TRUE(demo.quitsWithStatusZero());
    }
    const std::vector<double> ends = stepEnds(drive.read("session.rec"));
    const long steps = static_cast<long>(ends.size());
    ASSERT_GT(ends.back(), 3.0) << "a session too short for its checkpoints";

    DemoWindow replay(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY, {"--replay", recording});
    ASSERT_NE(replay.window, 0u) << replay.report();
    ASSERT_TRUE(replay.waitUntilDrawn()) << replay.report();
    const QImage first = replay.lastShot();
    // The panel, shown from the start, hidden: the picture alone.
    ASSERT_TRUE(replay.tapKey(XK_F1));
    // While it plays the recording drives: the key table's keys, R, F5 and
    // a drag on the car change nothing it does (the drag orbits the camera,
    // which C turns back to follow).
    ASSERT_TRUE(holdKeys(replay, {XK_Down, XK_Tab, XK_space}, 20)) << replay.report();
    ASSERT_TRUE(replay.tapKey(XK_r));
    ASSERT_TRUE(replay.tapKey(XK_F5));
    replay.session->movePointer(replay.window, first.width() / 2, first.height() * 2 / 3);
    replay.session->pressButton(1);
    replay.session->movePointer(replay.window, first.width() / 2, first.height() / 3);
    replay.session->releaseButton(1);
    ASSERT_TRUE(replay.tapKey(XK_c));
    // On the replay's own X server, at the window's size.
    ChildProcess::Environment display = DriveProgram::withoutDisplay();
    display["DISPLAY"] = replay.server.displayName();
    const DriveProgram::Result frames =
        drive.run({"--replay", "session.rec", "--frames", "shots", "--frame-size",
                   std::to_string(first.width()) + "x" + std::to_string(first.height())},
                  display);
    ASSERT_EQ(frames.status, 0) << frames.err;
    std::string saw;
    auto showing = [&](long step) {
        const bool shown = replay.waitFor(
            "the picture of step " + std::to_string(step),
            [&](const QImage& picture) { return showsStep(drive, step, steps, picture, saw); });
        return ::testing::AssertionResult(shown) << saw << "; " << replay.report();
    };
    EXPECT_TRUE(showing(steps)) << "it stands on its last step at the end";

    // Each arrow lands on the step at or before a second past where it stood.
    ASSERT_TRUE(replay.tapKey(XK_Home));
    long step = 0;
    QImage third;
    for (int second = 1; second <= 3; ++second) {
        SCOPED_TRACE("right arrow " + std::to_string(second));
        const double target = (step == 0 ? 0.0 : ends[step - 1]) + 1.0;
        step = std::upper_bound(ends.begin(), ends.end(), target) - ends.begin();
        ASSERT_TRUE(replay.tapKey(XK_Right));
        EXPECT_TRUE(showing(step));
        third = replay.lastShot();
    }
    // Back ten seconds, to the start, and on again the same way.
    replay.session->pressKey(XK_Shift_L);
    ASSERT_TRUE(replay.tapKey(XK_Left));
    replay.session->releaseKey(XK_Shift_L);
    ASSERT_TRUE(
        replay.waitFor("the start again", [&](const QImage& picture) { return picture != third; }));
    for (int second = 1; second <= 3; ++second)
        ASSERT_TRUE(replay.tapKey(XK_Right));
    EXPECT_TRUE(replay.waitFor("the same picture as before, pixel for pixel",
                               [&](const QImage& picture) { return picture == third; }))
        << replay.report();

    ASSERT_TRUE(replay.tapKey(XK_End));
    EXPECT_TRUE(showing(steps));
    EXPECT_TRUE(replay.quitsWithStatusZero());
}

// A live session slowed with [: the step hands the simulator the scaled
// interval and the recording records it so; its replay meets every
// checkpoint to the last bit.
TEST(Replay, ALiveSessionSlowedWithABracketReplaysToTheLastBit)
{
    DriveProgram drive;
    const std::string recording = drive.path("session.rec");
    DemoWindow demo(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY, {"--record", recording});
    ASSERT_NE(demo.window, 0u) << demo.report();
    ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
    ASSERT_TRUE(holdKeys(demo, {XK_Up}, 60)) << demo.report();
    // A quarter, then as fast again as a live session goes.
    ASSERT_TRUE(demo.tapKey(XK_bracketleft));
    ASSERT_TRUE(demo.tapKey(XK_bracketleft));
    ASSERT_TRUE(holdKeys(demo, {XK_Up, XK_Right}, 90)) << demo.report();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(demo.tapKey(XK_bracketright));
    ASSERT_TRUE(holdKeys(demo, {XK_Up}, 60)) << demo.report();
    ASSERT_TRUE(demo.quitsWithStatusZero());

    // The median interval while the up arrow was held before, the up and
    // right arrows while slowed, and the up arrow again: the frame interval,
    // a quarter of it, and all of it again (a live session goes no faster
    // than the wall clock).
    std::istringstream lines(drive.read("session.rec"));
    std::vector<float> before, slowed, after;
    std::string keys = "none", line;
    bool wasSlowed = false;
    while (std::getline(lines, line)) {
        if (line.rfind("keys ", 0) == 0)
            keys = line.substr(5);
        if (line.rfind("step ", 0) != 0)
            continue;
        const float interval = std::strtof(line.c_str() + 5, nullptr);
        if (keys == "up+right") {
            slowed.push_back(interval);
            wasSlowed = true;
        } else if (keys == "up") {
            (wasSlowed ? after : before).push_back(interval);
        }
    }
    auto median = [](std::vector<float> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v.empty() ? 0.0f : v[v.size() / 2];
    };
    ASSERT_GT(before.size(), 30u);
    ASSERT_GT(slowed.size(), 30u);
    ASSERT_GT(after.size(), 30u);
    const float full = median(before), quarter = median(slowed), again = median(after);
    EXPECT_GT(quarter / full, 1.0 / 8) << "a quarter of " << full << " s: " << quarter;
    EXPECT_LT(quarter / full, 3.0 / 8) << "a quarter of " << full << " s: " << quarter;
    EXPECT_GT(again / full, 2.0 / 3) << full << " s, then " << again;
    EXPECT_LT(again / full, 3.0 / 2) << full << " s, then " << again;
    EXPECT_TRUE(replaysToTheLastBit(drive, "session.rec"));
}

TEST(Replay, ASessionKilledMidDriveReplaysUpToItsLastWholeRecord)
{
    DriveProgram drive;
    const std::string recording = drive.path("session.rec");
    const std::string older = "an older recording, kept until the new one is whole\n";
    std::ofstream(recording) << older;
    DemoWindow demo(TOLVANE_PROGRAM, TOLVANE_DATA_DIRECTORY, {"--record", recording});
    ASSERT_NE(demo.window, 0u) << demo.report();
    ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();

    // Killed while the up arrow is held, once the recording beside the old
    // file holds two checkpoints after the start: two simulated seconds.
    std::string temporary;
    for (const auto& entry : std::filesystem::directory_iterator(drive.folder()))
        if (entry.path().filename().string().rfind(".session.rec.tmp-", 0) == 0)
            temporary = entry.path().string();
    ASSERT_FALSE(temporary.empty()) << demo.program->standardError();
    EXPECT_NE(demo.program->standardError().find(temporary), std::string::npos)
        << "the start-up line names the temporary: " << demo.program->standardError();
    demo.session->pressKey(XK_Up);
    const auto deadline = Clock::now() + DemoWindow::patience;
    std::string sofar;
    auto checkpoints = [&sofar] {
        size_t count = 0;
        for (size_t at = sofar.find("\ncheckpoint "); at != std::string::npos;
             at = sofar.find("\ncheckpoint ", at + 1))
            ++count;
        return count;
    };
    while (checkpoints() < 3 && Clock::now() < deadline && !demo.program->hasExited()) {
        demo.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sofar = fileText(temporary);
    }
    ASSERT_GE(checkpoints(), 3u) << "the recording so far:\n" << sofar << demo.report();
    demo.program->signal(SIGKILL);
    ASSERT_TRUE(demo.program->waitForExit(DemoWindow::patience)) << demo.report();
    demo.session->releaseKey(XK_Up);
    EXPECT_EQ(demo.program->exitSignal(), SIGKILL);
    EXPECT_EQ(fileText(recording), older);

    const DriveProgram::Result replay = drive.run({"--replay", temporary, "--csv", "replay.csv"});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_NE(replay.err.find("ends early, without its end record"), std::string::npos)
        << replay.err;
    EXPECT_NE(replay.err.find("replayed up to its last whole record"), std::string::npos)
        << replay.err;
    std::string columns;
    const std::vector<DriveProgram::Row> rows =
        DriveProgram::parseCsv(drive.read("replay.csv"), columns);
    ASSERT_FALSE(rows.empty());
    // Past the second checkpoint, due when the simulator's 0.02 s steps
    // reach 2 s, less the CSV's sampling interval.
    EXPECT_GE(rows.back().time, 2.0 - 0.02 - 0.1);
    EXPECT_EQ(rowsOf(rows, 1).back().throttle, 1.0) << "killed while the up arrow drove it";
}

/// The README's recording example: the indented lines under its heading
/// "Recording a session", each split into words, a comment left out.
std::vector<std::vector<std::string>> readmeRecordingExample()
{
    const std::string readme = fileText(std::string(TOLVANE_DATA_DIRECTORY) + "/../README.md");
    const size_t heading = readme.find("### Recording a session");
    std::vector<std::vector<std::string>> commands;
    if (heading == std::string::npos)
        return commands;
    std::istringstream lines(readme.substr(heading));
    std::string line;
    bool inBlock = false;
    while (std::getline(lines, line)) {
        if (line.rfind("    ", 0) != 0) {
            if (inBlock)
                break;
            continue;
        }
        inBlock = true;
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> command;
        for (std::string word; words >> word;)
            command.push_back(word);
        commands.push_back(command);
    }
    return commands;
}

// The README's recording example, run as it is written from the top of a
// checkout (here a folder whose build/ is this build): the window recorded
// while a key is held and then closed with escape, and the replay that
// follows. It failed as written: it changed into data/ and then ran
// build/tolvane-drive from there.
TEST(Replay, TheReadmeRecordingExampleRunsAsWritten)
{
    const std::vector<std::vector<std::string>> commands = readmeRecordingExample();
    ASSERT_EQ(commands.size(), 2u) << "the README's recording example is no longer two commands";
    const std::vector<std::string>& record = commands[0];
    const std::vector<std::string>& replay = commands[1];
    ASSERT_GE(record.size(), 1u);
    ASSERT_EQ(record[0], "build/tolvane") << "the example no longer starts the window";
    ASSERT_GE(replay.size(), 1u);
    ASSERT_EQ(replay[0], "build/tolvane-drive");

    DriveProgram checkout;
    std::filesystem::create_directory_symlink(BUILD_DIRECTORY, checkout.path("build"));
    {
        DemoWindow demo(checkout.path(record[0]), checkout.folder(),
                        std::vector<std::string>(record.begin() + 1, record.end()));
        ASSERT_NE(demo.window, 0u) << demo.report();
        ASSERT_TRUE(demo.waitUntilDrawn()) << demo.report();
        ASSERT_TRUE(holdKeys(demo, {XK_Up}, 30)) << demo.report();
        ASSERT_TRUE(demo.quitsWithStatusZero());
    }
    const DriveProgram::Result result = checkout.runProgram(
        checkout.path(replay[0]), std::vector<std::string>(replay.begin() + 1, replay.end()));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("the same to the last bit; the session ended by escape"),
              std::string::npos)
        << result.err;
    for (const std::string& word : replay) {
        if (word.size() > 4 && word.substr(word.size() - 4) == ".png") {
            EXPECT_TRUE(QImage(QString::fromStdString(checkout.path(word))).width() > 0) << word;
        }
    }
}

// Ctrl-C in the middle of a long replay ends it at once, by the signal: the
// CSV it was writing is not put in place, the older file stays whole and no
// temporary is left.
TEST(Replay, ALongReplayEndsAtCtrlCAndReplacesNoOutput)
{
    DriveProgram drive;
    {
        // 1200 simulated seconds in steps of 2 s, the longest a step may be:
        // seconds to replay.
        scene_test::DemoScene demo;
        SessionRecorder recorder(demo.world);
        std::string error;
        ASSERT_TRUE(recorder.start(drive.path("long.rec"), error)) << error;
        demo.world->keys[World::KeyUp].held = true;
        demo.world->keys[World::KeyLeft].held = true;
        for (int i = 0; i < 600; ++i)
            demo.world->advance(2.0f);
        recorder.finish("escape");
    }
    const std::string older = "an older CSV\n";
    std::ofstream(drive.path("out.csv")) << older;
    ChildProcess replay(TOLVANE_DRIVE, {"--replay", "long.rec", "--csv", "out.csv", "--every", "2"},
                        drive.folder(), DriveProgram::withoutDisplay());
    // Under way once its CSV's temporary holds rows.
    auto temporary = [&drive] {
        for (const auto& entry : std::filesystem::directory_iterator(drive.folder()))
            if (entry.path().filename().string().rfind(".out.csv.tmp-", 0) == 0)
                return entry.path().string();
        return std::string();
    };
    const auto deadline = Clock::now() + DemoWindow::patience;
    std::string seen;
    while (Clock::now() < deadline && !replay.hasExited()) {
        const std::string path = temporary();
        seen = path.empty() ? "" : fileText(path);
        if (std::count(seen.begin(), seen.end(), '\n') > 10)
            break;
        replay.waitForExit(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(replay.hasExited()) << "over before it was interrupted: " << replay.report();
    ASSERT_GT(std::count(seen.begin(), seen.end(), '\n'), 10) << "no rows yet: " << seen;
    const auto interrupted = Clock::now();
    replay.signal(SIGINT);
    ASSERT_TRUE(replay.waitForExit(DemoWindow::patience)) << replay.report();
    const double took = std::chrono::duration<double>(Clock::now() - interrupted).count();
    std::printf("the replay ended %.3f s after SIGINT\n", took);
    EXPECT_EQ(replay.exitSignal(), SIGINT) << replay.report();
    EXPECT_NE(replay.standardError().find("stopped by a signal after"), std::string::npos)
        << replay.standardError();
    EXPECT_EQ(drive.read("out.csv"), older);
    EXPECT_EQ(drive.files(), (std::vector<std::string>{"long.rec", "out.csv"}));
}

TEST(Replay, RecordingsThatAreBadOrCutShortGiveTheirStatusAndOneLine)
{
    // A short session in the start-up scene; its checkpoint at the start
    // is the scene as built.
    const std::string start = "checkpoint 0 car 32 -68.14281 10 1 0 0 0 1 0 0 0 1 car 32 "
                              "-65.28132 100 1 0 0 0 1 0 0 0 1\n";
    const std::string steps = "keys up\nstep 0.01666689\nstep 0.016670227\nkeys up+left\n"
                              "step 0.0166\n";
    const std::string good = header() + start + steps;
    // Steps that add up to more than the program lets pass without a
    // checkpoint (3.02 s): 182 frames of 1/60 s.
    std::string uncheckedSteps;
    for (int i = 0; i < 182; ++i)
        uncheckedSteps += "step 0.0166\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> arguments; ///< beside --replay and the outputs
        int status;
        const char* says; ///< part of the one line
    };
    const Case cases[] = {
        // Not recordings of this program.
        {"an empty file", "", {}, 2, "line 1: empty: not a Tolvane recording"},
        {"a drive script",
         "up 3; none 1\n",
         {},
         2,
         "line 1: not a Tolvane recording: it begins 'up 3; none 1'"},
        {"bytes of no text",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\n\x03",
                     12),
         {},
         2,
         "line 1: not a Tolvane recording: it begins '?ELF"},
        {"a later format",
         "tolvane-recording 3\nprogram x\n",
         {},
         2,
         "line 1: format 'tolvane-recording 3', and this program reads only"},
        // Without the car it was driven with.
        {"the first format",
         "tolvane-recording 1\nprogram x\n",
         {},
         2,
         "line 1: format 'tolvane-recording 1', and this program reads only 'tolvane-recording "
         "2'"},
        {"another build of the program",
         "tolvane-recording 2\nprogram Tolvane 1.0 (git 0123456789ab)\n" + start,
         {},
         2,
         "line 2: recorded by 'Tolvane 1.0 (git 0123456789ab)', and this is"},
        {"a header cut short",
         "tolvane-recording 2\nprog",
         {},
         2,
         "line 2: the recording's header is cut short"},
        // Lines before the last that do not read.
        {"an unknown record",
         good + "jump 3\nstep 0.0166\n",
         {},
         2,
         "line 10: unknown record 'jump'"},
        {"an unknown key",
         good + "keys up+fly\nstep 0.0166\n",
         {},
         2,
         "line 10: unknown key 'fly' in 'keys up+fly'"},
        {"escape held at a step",
         good + "keys escape\nstep 0.0166\n",
         {},
         2,
         "line 10: escape is never held at a step"},
        {"a negative interval",
         good + "step -0.0166\nstep 0.0166\n",
         {},
         2,
         "line 10: negative interval '-0.0166'"},
        {"an interval that is not finite",
         good + "step nan\nstep 0.0166\n",
         {},
         2,
         "line 10: the interval 'nan' is not a number"},
        {"an infinite interval",
         good + "step inf\n",
         {},
         2,
         "line 10: the interval 'inf' is not a number"},
        {"an interval that is no number",
         good + "step 0.01x\n",
         {},
         2,
         "line 10: the interval '0.01x' is not a number"},
        // Replayed forever before: no step simulates more than a frame
        // far slower than any machine draws.
        {"an interval of 1e30 s",
         good + "step 1e30\nstep 0.0166\n",
         {},
         2,
         "line 10: the interval '1e30' is longer than the 2 s a step may take"},
        {"the largest float as an interval",
         good + "step 3.4e38\n",
         {},
         2,
         "line 10: the interval '3.4e38' is longer than the 2 s a step may take"},
        {"an interval too large for a float",
         good + "step 1e39\n",
         {},
         2,
         "line 10: the interval '1e39' is out of range"},
        {"a coordinate too large for a float",
         good + "checkpoint 1 car 1e39 2 3 4 5 6 7 8 9 10 11 12\n",
         {},
         2,
         "line 10: '1e39' is out of range in the checkpoint"},
        // Replayed as "1 checkpoint the same to the last bit" before.
        {"checkpoints removed",
         good + uncheckedSteps + "end escape\n",
         {},
         2,
         "line 192: 3.071 simulated seconds of steps without a checkpoint since the one at "
         "line 4 (0 s): the program writes one every 1 s"},
        {"a checkpoint that comes too late",
         good + uncheckedSteps + start,
         {},
         2,
         "line 192: 3.071 simulated seconds of steps without a checkpoint since the one at "
         "line 4 (0 s)"},
        // Read whole before: 994 MB for a line of 200 MB.
        {"a line longer than a line may be",
         good + "step " + std::string(70000, '1') + "\n",
         {},
         2,
         "line 10: longer than the 65536 bytes a line may have: it begins 'step 1111111111"},
        {"zero bytes",
         std::string(100000, '\0'),
         {},
         2,
         "line 1: longer than the 65536 bytes a line may have: it begins '?????"},
        {"a checkpoint short of a number",
         good + "checkpoint 1 car 1 2 3 4 5 6 7 8 9 10 11\n",
         {},
         2,
         "line 10: expected 'car' and 12 numbers for each car in the checkpoint"},
        // The car, and its settings while driving.
        {"a car of an unknown field",
         header() + "car car.drive.torqe 340\n" + start + steps,
         {},
         2,
         "line 4: car.drive.torqe: unknown field (the nearest known name is car.drive.torque)"},
        // Shown raw before: the message ended at the first zero byte.
        {"a car of a field with bytes of no text",
         header() + "car car.wh" + std::string(3, '\0') +
             "\x01"
             "eel_radius 1.2\n" +
             start + steps,
         {},
         2,
         "line 4: car.wh????eel_radius: unknown field (the nearest known name is "
         "car.wheel_radius)"},
        {"a car described after the first step",
         good + "car car.drive.torque 340\n",
         {},
         2,
         "line 10: the car is described before the first step (line 6)"},
        {"a car that would start in the wall",
         header() + "car car.wheel_radius 3\ncar car.deck.length 8\n" + start + steps,
         {},
         2,
         "line 5: car.deck.length: the car reaches 12.00 units ahead"},
        {"a setting of a field that needs the cars built again",
         good + "setting car.wheel_radius 1.2\nstep 0.0166\n",
         {},
         2,
         "line 10: car.wheel_radius needs the cars built again"},
        {"a setting out of its range",
         good + "setting car.drive.torque -1\nstep 0.0166\n",
         {},
         2,
         "line 10: car.drive.torque: -1 is out of its range"},
        // The cars built again at a restart.
        {"a car built again of an unknown field",
         good + "restart\ncar car.wheel_radiu 1.2\nstep 0.0166\n",
         {},
         2,
         "line 11: car.wheel_radiu: unknown field (the nearest known name is car.wheel_radius)"},
        {"a car built again that would start in the wall",
         good + "restart\ncar car.wheel_radius 3\ncar car.deck.length 8\nstep 0.0166\n",
         {},
         2,
         "line 12: car.deck.length: the car reaches 12.00 units ahead of its centre (at "
         "car.wheel_radius 3), and the first car starts 10 units from the wall ahead of it (the "
         "cars built again at a restart)"},
        {"a car described a record after a restart",
         good + "restart\nstep 0.0166\ncar car.wheel_radius 1.2\n",
         {},
         2,
         "line 12: the car is described before the first step (line 6) or right after a restart"},
        {"a hold with nothing held",
         good + "grab 21 0 0.07 0\nrelease\nhold 1 2 3\nstep 0.0166\n",
         {},
         2,
         "line 12: a hold with nothing held"},
        {"a grab of no solid",
         good + "grab -1 0 0 0\nstep 0.0166\n",
         {},
         2,
         "line 10: the solid '-1' is not a number of 0 or more"},
        {"a grab short of a number",
         good + "grab 21 0 0.07\nstep 0.0166\n",
         {},
         2,
         "line 10: expected 'grab SOLID X Y Z'"},
        {"a grab of the ground, which is no car's",
         good + "grab 0 1 2 3\nstep 0.0166\nrelease\nend escape\n",
         {},
         2,
         "line 10: the session held solid 0, which is no part of a car in this scene"},
        {"a record after the end",
         good + "end escape\nstep 0.0166\n",
         {},
         2,
         "line 11: a record after the end (line 10)"},
        // Options that a recording leaves no room for.
        {"a script beside it", good, {"up 1"}, 2, "--replay takes no script"},
        {"a frame interval beside it", good, {"--dt", "0.01"}, 2, "--replay takes no --dt"},
        {"another ground beside it",
         good,
         {"--ground", "flat"},
         2,
         "--replay takes no --ground flat"},
        {"another car beside it",
         good,
         {"--set", "car.drive.torque=340"},
         2,
         "--replay takes no --set: the recording holds the car it was driven with"},
        // Recordings that replay.
        {"a whole recording",
         good + "end escape\n",
         {},
         0,
         "3 steps, 0.05 simulated seconds, 1 checkpoint the same to the last bit; the session "
         "ended by escape"},
        {"a restart that built the cars again",
         good + "restart\ncar car.wheel_radius 1.2\nstep 0.0166\nend escape\n",
         {},
         0,
         "4 steps, 0.07 simulated seconds, 1 checkpoint the same to the last bit"},
        {"a session killed after a whole line",
         good,
         {},
         0,
         "ends early, without its end record (a session that was killed?): replayed up to its "
         "last whole record, line 9: 3 steps"},
        {"a session killed in the middle of a line",
         good + "step 0.016",
         {},
         0,
         "its last line (10) cut off in the middle: replayed up to its last whole record, line 9"},
        // A checkpoint the replay does not meet.
        {"a checkpoint that differs",
         // At the time the simulator has reached: two internal steps.
         good + "checkpoint 0.03999999910593033 car 32 -68 10 1 0 0 0 1 0 0 0 1 car 32 -65 100 1 "
                "0 0 0 1 0 0 0 1\n",
         {},
         1,
         "the checkpoint at 0.040 simulated seconds (line 10, after 3 steps) differs: car "},
    };
    // The window's replay refuses what the drive tool's does, the same way,
    // before its window opens, with or without a display.
    XvfbServer server;
    ASSERT_TRUE(server.isRunning()) << server.failure();
    const ChildProcess::Environment withDisplay = [&server] {
        ChildProcess::Environment environment = DriveProgram::withoutDisplay();
        environment["DISPLAY"] = server.displayName();
        return environment;
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriveProgram drive;
        std::ofstream(drive.path("session.rec"), std::ios::binary) << c.text;
        const ChildProcess::Environment withoutDisplay = DriveProgram::withoutDisplay();
        for (const ChildProcess::Environment* environment : {&withDisplay, &withoutDisplay}) {
            if (c.status != 2 || !c.arguments.empty())
                break;
            SCOPED_TRACE(environment != nullptr ? "tolvane, with a display"
                                                : "tolvane, without a display");
            const DriveProgram::Result window = drive.runProgram(
                TOLVANE_PROGRAM, {"--replay", "session.rec"},
                environment != nullptr ? *environment : DriveProgram::withoutDisplay());
            EXPECT_EQ(window.status, 2) << window.err;
            EXPECT_EQ(window.out, "") << "no banner: the window was never opened";
            EXPECT_EQ(window.err.rfind("tolvane: --replay 'session.rec': ", 0), 0u) << window.err;
            EXPECT_EQ(std::count(window.err.begin(), window.err.end(), '\n'), 1) << window.err;
            EXPECT_NE(window.err.find(c.says), std::string::npos) << window.err;
        }
        std::vector<std::string> arguments = {"--replay", "session.rec", "--csv",
                                              "out.csv",  "--plot",      "out.png"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const DriveProgram::Result result = drive.run(arguments);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("tolvane-drive: ", 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_TRUE(std::all_of(result.err.begin(), result.err.end(), [](char ch) {
            return ch == '\n' || (ch >= ' ' && ch < 0x7f);
        })) << result.err;
        // Refused, it writes nothing; replayed, its outputs (up to a
        // checkpoint that differs).
        const std::vector<std::string> written =
            c.status == 2 ? std::vector<std::string>{"session.rec"}
                          : std::vector<std::string>{"out.csv", "out.png", "session.rec"};
        EXPECT_EQ(drive.files(), written);
    }
}

} // namespace
