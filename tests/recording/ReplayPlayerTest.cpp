// The window's replay in this process, without a window: a session recorded
// by the program's recorder on the start-up scene (driving, TAB, a live
// setting, a car held and pulled, a righting, a restart, a parked car
// falling asleep), played by the replay player and compared at every step
// with a straight replay of the same recording: seeking back and forward,
// to the start, the end and across the restart, running ahead and coming
// back, lands on the straight replay's poses to the last bit, and the steps
// after a seek are its steps.

#include "app/ReplayPlayer.h"
#include "app/CarTuning.h"
#include "app/ProgramVersion.h"
#include "app/Recording.h"
#include "app/SessionRecorder.h"
#include "app/SessionReplay.h"
#include "app/base/LineReader.h"
#include "app/holdCar.h"
#include "app/rightCar.h"
#include "physics/Simulator.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/FileText.h"
#include "tools/xharness/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace scene_test;

namespace {

using Poses = std::vector<physics::Matrix44>;

Poses posesOf(const World& world)
{
    Poses poses;
    for (int i = 0; i < world.simulator->getSolidCount(); ++i)
        poses.push_back(world.simulator->getSolid(i)->getTransform());
    return poses;
}

/// Empty when the same to the last bit, else the first solid that differs.
std::string differenceOf(const Poses& a, const Poses& b)
{
    if (a.size() != b.size())
        return "the solid count";
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(a[i].m, b[i].m, sizeof a[i].m) != 0)
            return "solid " + std::to_string(i);
    return "";
}

/// The interval of step i, as the window's loop measures them: a frame with
/// its jitter.
float intervalOf(int i)
{
    return static_cast<float>(1.0 / 60.0 * (1.0 + 0.2 * std::sin(i * 1.3)));
}

/// About 43 simulated seconds of a session, recorded as the program records
/// it (its live settings through CarTuning, as start-up wires them).
std::string recordSession(const std::string& path)
{
    DemoScene demo;
    World& world = *demo.world;
    SessionRecorder recorder(demo.world);
    std::string error;
    EXPECT_TRUE(recorder.start(path, error)) << error;
    CarTuning tuning(world, *demo.scene);
    tuning.applied = [&](const std::string& field) {
        recorder.settingChanged(field, tuning.current());
    };
    world.beforeAdvance = [&tuning, recorded = world.beforeAdvance](float dt) {
        tuning.applyPending();
        recorded(dt);
    };
    int step = 0;
    auto hold = [&](std::initializer_list<World::KeyEntry> keys, double seconds) {
        demo.releaseAll();
        for (World::KeyEntry k : keys)
            world.keys[k].held = true;
        for (const int end = step + static_cast<int>(seconds * 60); step < end; ++step)
            world.advance(intervalOf(step));
    };
    // The first car stands parked meanwhile: its wheels rest toward sleep.
    hold({}, 1.0);
    hold({World::KeyUp}, 4.0);
    hold({World::KeyUp, World::KeyLeft}, 3.0);
    std::string why;
    EXPECT_TRUE(tuning.request("car.drive.torque", 300, why)) << why;
    hold({World::KeyUp, World::KeyRight}, 3.0);
    // Held by its deck and pulled up and aside, then let go.
    Car& active = *world.activeCar;
    EXPECT_TRUE(holdCar(world, *active.getDeck()->getSolid(), physics::Vec3{0, 0, 0}));
    recorder.grabbed();
    for (int i = 1; i <= 4; ++i) {
        const physics::Vec3 at = world.simulator->getHeldPoint();
        world.simulator->setHoldTarget(physics::Vec3{at.x + 0.5f * i, at.y + 1.0f, at.z});
        hold({}, 0.5);
    }
    world.simulator->releaseHold();
    recorder.released();
    hold({}, 2.0);
    rightActiveCar(*demo.scene, world);
    recorder.carRighted();
    hold({World::KeyDown}, 3.0);
    hold({World::KeyTab}, 0.1);
    hold({}, 0.5);
    hold({World::KeyUp}, 5.0);
    world.restart();
    recorder.restarted();
    hold({World::KeyUp, World::KeyLeft}, 6.0);
    hold({}, 10.0);
    recorder.finish("window-closed");
    world.beforeAdvance = nullptr;
    return fileText(path);
}

/// The recording, and each solid's poses after every step of a straight
/// replay (0: as built).
struct Session {
    std::string text;
    std::vector<Poses> poses;
    /// The session's seconds at the end of each step.
    std::vector<double> ends;
};

const Session& session()
{
    static const Session* const made = [] {
        auto* s = new Session;
        TemporaryFolder folder;
        s->text = recordSession(folder / "session.rec");
        std::string error;
        LineReader lines;
        lines.openText(s->text);
        Recording recording;
        EXPECT_TRUE(Recording::read(lines, programVersion(), recording, error)) << error;
        DemoScene demo;
        CarTuning tuning(*demo.world, *demo.scene);
        SessionReplay replay(*demo.world, recording, lines,
                             [&demo] { rightActiveCar(*demo.scene, *demo.world); });
        replay.setSettingChange([&tuning](const std::string& field, double value) {
            return tuning.apply(field, value);
        });
        s->poses.push_back(posesOf(*demo.world));
        SessionReplay::Listener listener;
        listener.stepped = [&] {
            s->poses.push_back(posesOf(*demo.world));
            s->ends.push_back(replay.secondsTaken());
            return true;
        };
        EXPECT_EQ(replay.run(listener, error), SessionReplay::Result::Replayed) << error;
        return s;
    }();
    return *made;
}

/// A player on a world of its own, at the start, of the session's
/// recording or another text.
struct Played {
    DemoScene demo;
    CarTuning tuning{*demo.world, *demo.scene};
    LineReader lines;
    Recording recording;
    ReplayPlayer player{*demo.world, *demo.scene, tuning, recording, lines};

    explicit Played(const std::string& text = session().text)
    {
        std::string error;
        lines.openText(text);
        EXPECT_TRUE(Recording::read(lines, programVersion(), recording, error)) << error;
        EXPECT_TRUE(player.begin(error)) << error;
    }

    /// Empty where the world stands as the straight replay did at the
    /// player's step.
    std::string differenceFromReplay() const
    {
        const std::vector<Poses>& poses = session().poses;
        const long at = player.stepIndex();
        if (at < 0 || at >= static_cast<long>(poses.size()))
            return "step " + std::to_string(at) + " is no step of the replay";
        const std::string d = differenceOf(posesOf(*demo.world), poses[static_cast<size_t>(at)]);
        return d.empty() ? "" : "at step " + std::to_string(at) + ": " + d;
    }

    /// Plays frames of 1/60 s, checking each step against the straight
    /// replay; returns the first difference.
    std::string playAndCompare(double seconds)
    {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            player.playFor(1.0 / 60.0);
            const std::string d = differenceFromReplay();
            if (!d.empty())
                return d;
        }
        return "";
    }

    /// Runs ahead until the whole session is covered.
    void runAheadToTheEnd()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (player.runAhead(std::chrono::steady_clock::now() + std::chrono::milliseconds(20)))
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the run ahead never ended";
    }
};

TEST(ReplayPlayer, EveryStepPlayedIsTheStraightReplaysStep)
{
    ASSERT_GT(session().ends.back(), 35.0);
    Played played;
    EXPECT_EQ(played.differenceFromReplay(), "");
    EXPECT_EQ(played.playAndCompare(45.0), "");
    EXPECT_TRUE(played.player.atEnd());
    EXPECT_TRUE(played.player.isPaused()) << "it stands paused on its last step";
    EXPECT_EQ(played.player.stepIndex(), played.player.stepCount());
    EXPECT_EQ(played.player.problem(), "");
    EXPECT_EQ(played.player.exitStatus(), 0);
}

// Paused (O's step), as after a seek and at the end: one recorded step at a
// time, the straight replay's; playing frames then take none.
TEST(ReplayPlayer, PausedItTakesOneRecordedStepAtATime)
{
    Played played;
    played.player.setPaused(true);
    for (int i = 1; i <= 30; ++i) {
        played.player.stepOnce();
        ASSERT_EQ(played.player.stepIndex(), i);
        ASSERT_EQ(played.differenceFromReplay(), "");
        played.player.playFor(1.0 / 60.0);
        ASSERT_EQ(played.player.stepIndex(), i) << "a frame played while paused";
    }
    // Past the steps played, a seek goes on in the frames; there it stands
    // paused again.
    auto seek = [&played](double seconds) {
        played.player.seek(seconds);
        for (int frame = 0; frame < 100000 && played.player.isSeeking(); ++frame)
            played.player.playFor(1.0 / 60.0);
        EXPECT_TRUE(played.player.isPaused());
    };
    seek(20.0);
    const long at = played.player.stepIndex();
    played.player.stepOnce();
    EXPECT_EQ(played.player.stepIndex(), at + 1);
    EXPECT_EQ(played.differenceFromReplay(), "");
    seek(std::numeric_limits<double>::infinity());
    played.player.stepOnce();
    EXPECT_TRUE(played.player.atEnd());
    EXPECT_EQ(played.player.stepIndex(), played.player.stepCount());
}

TEST(ReplayPlayer, SeekingBackAndForwardLandsOnTheReplaysPosesToTheLastBit)
{
    struct Seek {
        const char* name;
        double seconds;
        bool relative;
    };
    // From about 25 s in, each after the one before; the run ahead has
    // covered the session first in the second pass.
    const Seek seeks[] = {
        {"back 10 s", -10.0, true},
        {"forward again 10 s", 10.0, true},
        {"back 1 s", -1.0, true},
        {"to the start", 0.0, false},
        {"forward 10 s from the start", 10.0, true},
        {"to a time of the hold", 12.3, false},
        {"to just before the restart", 23.5, false},
        {"across the restart, back", -12.0, true},
        {"across the restart, forward", 30.0, false},
        {"back, then to the end", -20.0, true},
        {"to the end", std::numeric_limits<double>::infinity(), false},
        {"back 10 s from the end", -10.0, true},
        {"to a state kept for seeking", 2 * ReplayPlayer::snapshotSpacing, false},
    };
    for (bool ranAhead : {false, true}) {
        SCOPED_TRACE(ranAhead ? "after running ahead" : "seeking as it plays");
        Played played;
        ASSERT_EQ(played.playAndCompare(25.0), "");
        if (ranAhead) {
            const long here = played.player.stepIndex();
            played.runAheadToTheEnd();
            EXPECT_EQ(played.player.stepsCovered(), played.player.stepCount());
            // Back where it stood, the last step's contacts with it.
            EXPECT_EQ(played.player.stepIndex(), here);
            EXPECT_EQ(played.differenceFromReplay(), "");
        }
        for (const Seek& seek : seeks) {
            SCOPED_TRACE(seek.name);
            const double from = played.player.time();
            played.player.seek(seek.seconds, seek.relative);
            // A seek beyond the run ahead goes on in the frames.
            for (int frame = 0; frame < 100000 && played.player.isSeeking(); ++frame)
                played.player.playFor(1.0 / 60.0);
            ASSERT_FALSE(played.player.isSeeking());
            const double target = seek.relative ? from + seek.seconds : seek.seconds;
            // The recorded step at or before the target.
            EXPECT_LE(played.player.time(), target);
            if (target < played.player.length()) {
                const long next = played.player.stepIndex() + 1;
                EXPECT_GT(session().ends[next - 1], target);
            } else {
                EXPECT_TRUE(played.player.atEnd());
            }
            EXPECT_EQ(played.differenceFromReplay(), "");
        }
        // And on from there, step by step.
        played.player.seek(20.0);
        played.player.setPaused(false);
        EXPECT_EQ(played.playAndCompare(3.0), "");
        EXPECT_EQ(played.player.problem(), "");
    }
}

TEST(ReplayPlayer, TheClockPlaysTheRecordedTimeTimesThePace)
{
    struct Row {
        float asked;
        float pace; ///< the pace in force
    };
    const Row rows[] = {
        {1.0f, 1.0f},
        {0.5f, 0.5f},
        {4.0f, 4.0f},
        {1.0f / 16, ReplayPlayer::slowestPace},
        {16.0f, ReplayPlayer::fastestPace},
    };
    const double longestStep = 1.2 / 60;
    for (const Row& row : rows) {
        SCOPED_TRACE("pace " + std::to_string(row.asked));
        Played played;
        EXPECT_EQ(played.player.setPace(row.asked), row.pace);
        // Clamped paces are not played: the others for a wall-clock second.
        if (row.pace != row.asked)
            continue;
        // The first frame's interval, as after a seek, counts in full.
        for (int frame = 0; frame < 60; ++frame)
            played.player.playFor(1.0 / 60.0);
        EXPECT_LE(played.player.time(), row.pace * 1.0 + 1e-9);
        EXPECT_GT(played.player.time(), row.pace * 1.0 - longestStep);
    }
}

// A checkpoint that the replay does not meet: the first kept, told once and
// the exit status 1, whether the playing or the running ahead meets it
// first; the replay goes on to the end.
TEST(ReplayPlayer, ACheckpointThatDiffersIsKeptAndTheReplayGoesOn)
{
    std::string text = session().text;
    // The checkpoints of 0, 1, ... 10 s.
    size_t at = 0;
    for (int k = 0; k <= 10 && at != std::string::npos; ++k)
        at = text.find("\ncheckpoint ", at + 1);
    ASSERT_NE(at, std::string::npos) << "no checkpoint at 10 s";
    const size_t number = text.find(" car ", at + 1) + 5;
    text.insert(number, "1");
    for (bool ranAhead : {false, true}) {
        SCOPED_TRACE(ranAhead ? "met first by the run ahead" : "met as it plays");
        Played played(text);
        int told = 0;
        played.player.problemFound = [&told](const std::string&) { ++told; };
        if (ranAhead) {
            played.runAheadToTheEnd();
            EXPECT_EQ(played.player.stepIndex(), 0);
            EXPECT_EQ(told, 1);
        }
        EXPECT_EQ(played.playAndCompare(45.0), "");
        EXPECT_TRUE(played.player.atEnd());
        EXPECT_EQ(told, 1);
        EXPECT_EQ(played.player.exitStatus(), 1);
        EXPECT_NE(played.player.problem().find("the checkpoint at 10.000 simulated seconds"),
                  std::string::npos)
            << played.player.problem();
    }
}

} // namespace
