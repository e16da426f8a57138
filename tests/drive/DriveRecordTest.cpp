// What a drive keeps in memory for its plot and summary does not grow with
// the drive: however long it lasts, however many steps, switches or flips
// its script makes, the record holds no more than its caps allow. Measured
// as the bytes the record itself holds, which no other part of the process
// (Qt, Mesa, the engine) can change; the peak resident size of the whole
// tool moved by several megabytes from run to run.

#include "tools/drive/DriveRecord.h"
#include "objects/Car.h"
#include "tools/drive/DriveScript.h"
#include "tools/drive/DriveSummary.h"
#include "tools/drive/HeadlessDrive.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double frame = 1.0 / 60.0;

/// A record kept for a plot of 3000 x 3000 pixels: track points half a
/// pixel of the 128-unit terrain apart, 3000 columns of the time series.
DriveRecord::Settings plotSettings(long frames)
{
    DriveRecord::Settings settings;
    settings.dt = frame;
    settings.frames = frames;
    settings.trackSpacing = 128.0f / 3000.0f / 2.0f;
    settings.seriesColumns = 3000;
    return settings;
}

/// What the caps allow two cars at that size, from the design: 20,000
/// track points a car of 24 bytes (0.96 MB), 3,000 columns of 52 bytes a
/// car (0.31 MB), 1,000 steps with their text (about 0.1 MB), 1,000 dots
/// and 200 each of flips, switches and runs a car (0.06 MB): about 1.45 MB.
/// Every frame kept instead would take 24 bytes a car a frame, 5 MB an
/// hour at 60 frames a second.
constexpr size_t designBytes = 2 << 20;

/// A synthetic drive: the cars' states at each frame, step starts where
/// the script would have them.
struct Feed {
    const char* name;
    long frames;
    /// Whether a step begins before this frame, and its text.
    std::function<bool(long frame)> stepStarts;
    /// Each car's state at a frame, and the active car.
    std::function<void(long frame, std::vector<CarState>& cars, int& active)> state;
};

/// A car circling at 10 units a second on a circle of radius 10.
CarState circling(long f, float centreX)
{
    CarState s;
    const double t = f * frame;
    s.time = t;
    s.x = centreX + 10.0f * static_cast<float>(std::cos(t));
    s.z = 60.0f + 10.0f * static_cast<float>(std::sin(t));
    s.speed = 10.0f;
    return s;
}

size_t recordFed(const Feed& feed, DriveRecord& record)
{
    std::vector<CarState> cars(2);
    for (long f = 0; f <= feed.frames; ++f) {
        if (f > 0 && feed.stepStarts(f))
            record.addStepStart("up+left 0.0166666666667");
        int active = 1;
        feed.state(f, cars, active);
        record.addFrame(cars, active);
    }
    return record.storedBytes();
}

TEST(DriveRecord, HoldsNoMoreThanItsCapsHoweverLongTheDrive)
{
    constexpr long hours = 2 * 3600 * 60; // frames
    auto bothCircling = [](long f, std::vector<CarState>& cars, int&) {
        cars[0] = circling(f, 20.0f);
        cars[1] = circling(f, 44.0f);
    };
    const Feed feeds[] = {
        {"two hours of circling, one step", hours, [](long) { return false; }, bothCircling},
        // Each step's start was kept on the track whatever its cap: past
        // 20,000 steps every frame thinned the whole track again.
        {"100,000 steps of one frame", 100000, [](long) { return true; }, bothCircling},
        // TAB every other frame: a run, a switch and a kept point each.
        {"the keys switching cars every other frame for two hours", hours,
         [](long f) { return f % 2 == 0; },
         [&](long f, std::vector<CarState>& cars, int& active) {
             bothCircling(f, cars, active);
             active = static_cast<int>(f / 2 % 2);
         }},
        // Over and back every second: a flip and a kept point each.
        {"a car rolling over and back every second for two hours", hours,
         [](long) { return false; },
         [&](long f, std::vector<CarState>& cars, int& active) {
             bothCircling(f, cars, active);
             cars[1].roll = f / 30 % 2 == 0 ? 0.0f : 180.0f;
         }},
    };
    for (const Feed& feed : feeds) {
        SCOPED_TRACE(feed.name);
        DriveRecord record(2, plotSettings(feed.frames));
        const size_t bytes = recordFed(feed, record);
        std::printf("%s: %ld frames, %.2f MB held, %zu and %zu track points\n", feed.name,
                    feed.frames, bytes / 1048576.0, record.car(0).track.size(),
                    record.car(1).track.size());
        EXPECT_LE(bytes, designBytes);
        // The track still ends where the car did.
        for (int car = 0; car < 2; ++car) {
            ASSERT_FALSE(record.car(car).track.empty());
            EXPECT_EQ(record.car(car).track.back().frame, feed.frames) << "car " << car;
        }
        EXPECT_EQ(record.frameCount(), feed.frames + 1);
    }
}

TEST(DriveRecord, AFiveMinuteDriveOfTheRealSceneHoldsNoMoreThanItsCaps)
{
    // Five minutes of the program's scene on the engine with up and left
    // held, kept as the plot of a 3000-pixel picture keeps it.
    SoDB::init();
    SoInput::addDirectoryFirst(TOLVANE_DATA_DIRECTORY);
    HeadlessDrive drive;
    DriveScript script;
    std::string error;
    long line = 0;
    ASSERT_TRUE(DriveScript::parse("up+left 300", script, error, line)) << error;
    const long frames = script.frameCount(frame);
    DriveRecord record(2, plotSettings(frames));
    HeadlessDrive::Listener listener;
    listener.stepStarts = [&](const DriveScript::Step& step) { record.addStepStart(step.text); };
    listener.frame = [&](long, const std::vector<CarState>& cars, int active) {
        record.addFrame(cars, active);
        return true;
    };
    ASSERT_TRUE(drive.run(script, frame, listener));
    const size_t bytes = record.storedBytes();
    std::printf("%ld frames, %.1f units driven, %.2f MB held, %zu track points\n", frames,
                record.car(1).distance, bytes / 1048576.0, record.car(1).track.size());
    EXPECT_EQ(record.frameCount(), frames + 1);
    EXPECT_LE(bytes, designBytes);
}

// The summary names what a car ended on from its chassis's axes: held in
// the air in each pose, the active car of the program's scene. A car on
// its nose was called "on its side (tilted 85 degrees)".
TEST(DriveSummary, NamesWhatACarEndedOnFromItsChassisAxes)
{
    SoDB::init();
    SoInput::addDirectoryFirst(TOLVANE_DATA_DIRECTORY);
    constexpr float degrees = float(M_PI) / 180.0f;
    // Turns about the car's own axes: x to its right, z to its back.
    const SbVec3f right(1, 0, 0), back(0, 0, 1);
    struct Case {
        const char* name;
        SbRotation lie;
        const char* ends; ///< what the summary line ends with
    };
    const Case cases[] = {
        {"on its wheels", SbRotation::identity(), "ended upright"},
        {"leaning 30 degrees to its left", SbRotation(back, -30 * degrees), "ended upright"},
        {"on its roof", SbRotation(back, 180 * degrees), "ended on its roof (tilted 180 degrees)"},
        {"on its left side", SbRotation(back, -90 * degrees),
         "ended on its side (tilted 90 degrees)"},
        {"on its right side", SbRotation(back, 95 * degrees),
         "ended on its side (tilted 95 degrees)"},
        {"on its nose", SbRotation(right, -85 * degrees), "ended on its nose (tilted 85 degrees)"},
        {"nose down 60 degrees", SbRotation(right, -60 * degrees),
         "ended on its nose (tilted 60 degrees)"},
        {"on its tail", SbRotation(right, 90 * degrees), "ended on its tail (tilted 90 degrees)"},
        {"on its tail, tipping back over", SbRotation(right, 120 * degrees),
         "ended on its tail (tilted 120 degrees)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessDrive drive;
        World& world = *drive.getWorld();
        Car& car = *world.activeCar;
        car.setDown(c.lie * SbRotation(SbVec3f(0, 1, 0), 40 * degrees), SbVec3f(32, 0, 60));
        DriveRecord::Settings settings;
        settings.frames = 0;
        DriveRecord record(static_cast<int>(world.cars.size()), settings);
        std::vector<CarState> states;
        for (Car* each : world.cars)
            states.push_back(drive.stateOf(each, 0.0));
        record.addFrame(states, 1);
        std::ostringstream out;
        DriveSummary::print(out, record);
        const std::string text = out.str();
        const std::string line = text.substr(text.find("car 1:"));
        EXPECT_EQ(line.substr(line.size() - std::string(c.ends).size() - 1),
                  std::string(c.ends) + "\n")
            << text;
        // Standing still in the air, no key having driven it.
        EXPECT_NE(line.find("no key drove it"), std::string::npos) << line;
    }
}

} // namespace
