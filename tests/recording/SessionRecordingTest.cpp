// A session recorded and replayed in this process: the program's recorder
// hooked into a World of the start-up scene, stepped as a window steps it
// (uneven intervals, a stall, keys pressed and released, a car righted, the
// cars built again at a restart), then the recording read back and replayed
// on a World built the same way.

#include "app/CarTuning.h"
#include "app/Checkpoint.h"
#include "app/ProgramVersion.h"
#include "app/ProgramWorld.h"
#include "app/Recording.h"
#include "app/RecordingReader.h"
#include "app/SessionRecorder.h"
#include "app/SessionReplay.h"
#include "app/base/LineReader.h"
#include "physics/Simulator.h"
#include "tests/recording/FifoReader.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/FileText.h"
#include "tools/xharness/TemporaryFolder.h"

#include <Inventor/SoDB.h>
#include <Inventor/sensors/SoOneShotSensor.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

using namespace scene_test;

namespace {

/// Keys held for a number of steps.
struct Stretch {
    std::initializer_list<World::KeyEntry> keys;
    int steps;
};

/// Four simulated seconds as a person drives in the window: settle, up,
/// up and left, a TAB press and release, down, up and down at once.
const Stretch stretches[] = {
    {{}, 20}, {{World::KeyUp}, 60},   {{World::KeyUp, World::KeyLeft}, 50}, {{World::KeyTab}, 3},
    {{}, 2},  {{World::KeyDown}, 60}, {{World::KeyUp, World::KeyDown}, 30}, {{}, 25},
};
/// The step after which the active car is righted.
constexpr int rightedAfter = 150;

/// The interval of step i, as a paced window loop measures them: a frame
/// with its jitter, now and then none at all, and one stall of a third of
/// a second.
float intervalOf(int i)
{
    if (i == 90)
        return 0.35f;
    if (i % 37 == 5)
        return 0.0f;
    return static_cast<float>(1.0 / 60.0 * (1.0 + 0.3 * std::sin(i * 1.7)));
}

/// Raises every part of the active car: an operation on the world between
/// two steps, as the window's righting key is.
void liftActiveCar(World* world, float height)
{
    Car* car = world->activeCar;
    std::vector<PhysObject*> parts = car->getBodies();
    parts.push_back(car->getCameraMountBody());
    std::vector<physics::Matrix44> poses;
    for (PhysObject* part : parts)
        poses.push_back(part->getSolid()->getTransform());
    for (size_t i = 0; i < parts.size(); ++i) {
        poses[i][13] += height;
        parts[i]->getSolid()->setTransform(poses[i]);
    }
}

/// Steps the scene through the stretches; the recorder, if any, is told of
/// the righting. Returns the steps taken.
int drive(DemoScene& demo, SessionRecorder* recorder)
{
    int step = 0;
    for (const Stretch& stretch : stretches) {
        demo.releaseAll();
        for (World::KeyEntry k : stretch.keys)
            demo.world->keys[k].held = true;
        for (int i = 0; i < stretch.steps; ++i) {
            demo.world->advance(intervalOf(step++));
            if (step == rightedAfter) {
                liftActiveCar(demo.world, 1.0f);
                if (recorder)
                    recorder->carRighted();
            }
        }
    }
    return step;
}

/// Every checkpoint of a recording, in order.
std::vector<Checkpoint> checkpointsOf(const std::string& text)
{
    LineReader lines;
    lines.openText(text);
    RecordingReader reader(lines, programVersion());
    std::vector<Checkpoint> found;
    Recording::Record record;
    std::string error;
    while (reader.next(record, error))
        if (record.kind == Recording::Kind::Checkpoint)
            found.push_back(reader.getCheckpoint());
    EXPECT_EQ(error, "");
    return found;
}

/// Records the drive into path and ends the recording as a closed window does.
void record(const std::string& path)
{
    DemoScene demo;
    SessionRecorder recorder(demo.world);
    std::string error;
    ASSERT_TRUE(recorder.start(path, error)) << error;
    drive(demo, &recorder);
    recorder.finish("window-closed");
    EXPECT_FALSE(recorder.isRecording());
}

TEST(SessionRecording, AReplayMeetsEveryCheckpointAndARightingAppliedElsewhereDoesNot)
{
    TemporaryFolder folder;
    const std::string path = folder / "session.rec";
    record(path);
    const std::string text = fileText(path);

    Recording recording;
    std::string error;
    LineReader lines;
    lines.openText(text);
    ASSERT_TRUE(Recording::read(lines, programVersion(), recording, error)) << error;
    EXPECT_TRUE(recording.isComplete());
    EXPECT_FALSE(recording.lastLineCut());
    EXPECT_EQ(recording.getEndReason(), "window-closed");
    long steps = 0;
    for (const Stretch& s : stretches)
        steps += s.steps;
    EXPECT_EQ(recording.stepCount(), steps);

    // A checkpoint at the start, at each whole second the simulator passed
    // (within the 0.02 s internal step, up to the longest interval later)
    // and at the end.
    const std::vector<Checkpoint> checkpoints = checkpointsOf(text);
    ASSERT_EQ(recording.checkpointCount(), static_cast<int>(checkpoints.size()));
    ASSERT_GE(checkpoints.size(), 2u);
    EXPECT_EQ(checkpoints.front().time, 0.0);
    const int wholeSeconds = static_cast<int>(std::floor(checkpoints.back().time + 0.01));
    ASSERT_EQ(checkpoints.size(), static_cast<size_t>(wholeSeconds) + 2) << text;
    for (int k = 1; k <= wholeSeconds; ++k) {
        SCOPED_TRACE("checkpoint at second " + std::to_string(k));
        EXPECT_GE(checkpoints[k].time, k - 0.01);
        EXPECT_LE(checkpoints[k].time, k + 0.35 + 0.02);
    }

    struct Row {
        const char* name;
        float lift; ///< what the replay's righting does; 0 for no operation
        SessionReplay::Result result;
    };
    const Row rows[] = {
        {"the same righting", 1.0f, SessionReplay::Result::Replayed},
        {"another righting", 1.5f, SessionReplay::Result::Differs},
        {"no righting operation", 0.0f, SessionReplay::Result::CannotReplay},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DemoScene demo;
        std::function<void()> right;
        if (row.lift > 0)
            right = [&demo, &row] { liftActiveCar(demo.world, row.lift); };
        ASSERT_TRUE(lines.rewind(error)) << error;
        SessionReplay replay(*demo.world, recording, lines, right);
        std::string message;
        const SessionReplay::Result result = replay.run({}, message);
        ASSERT_EQ(result, row.result) << message;
        if (result == SessionReplay::Result::Replayed) {
            EXPECT_EQ(replay.checkpointsMatched(), static_cast<int>(checkpoints.size()));
            EXPECT_EQ(replay.stepsTaken(), steps);
            EXPECT_TRUE(Checkpoint::of(*demo.world).sameAs(checkpoints.back()));
        } else if (result == SessionReplay::Result::Differs) {
            // The first checkpoint after the righting differs, by what the
            // two liftings of the car then active differ.
            EXPECT_EQ(replay.checkpointsMatched(), 3) << message;
            EXPECT_NE(message.find("car 0's chassis is 0.5 units"), std::string::npos) << message;
        } else {
            EXPECT_NE(message.find("righted a car"), std::string::npos) << message;
            EXPECT_EQ(replay.stepsTaken(), 0);
        }
    }
}

// A gap between two steps longer than a step may be (a suspended machine)
// is not simulated: the recording has a pause and a resume there and no
// step, and its replay meets every checkpoint.
TEST(SessionRecording, AStallIsRecordedAsAPauseAndResumeAndReplaysToTheLastBit)
{
    TemporaryFolder folder;
    const std::string path = folder / "session.rec";
    DemoScene demo;
    SessionRecorder recorder(demo.world);
    std::string error;
    ASSERT_TRUE(recorder.start(path, error)) << error;
    demo.world->keys[World::KeyUp].held = true;
    for (int i = 0; i < 90; ++i)
        demo.world->advance(1.0f / 60.0f);
    // The window's step finds a day since the last: the machine slept.
    demo.world->lastTimeTick = SbTime::getTimeOfDay() - SbTime(86400.0);
    demo.world->step(demo.world->stepSensor);
    demo.world->stepSensor->unschedule();
    for (int i = 0; i < 90; ++i)
        demo.world->advance(1.0f / 60.0f);
    recorder.finish("escape");
    EXPECT_NEAR(demo.world->simulator->getSimulatedTime(), 3.0, 0.021) << "the day was simulated";

    const std::string text = fileText(path);
    const size_t comment = text.find(" s between two steps, longer than the 2 s a step may take");
    ASSERT_NE(comment, std::string::npos) << text;
    const size_t lineEnd = text.find('\n', comment);
    EXPECT_EQ(text.substr(lineEnd, 14), "\npause\nresume\n") << text.substr(comment - 20, 80);
    EXPECT_EQ(text.find("step 86400"), std::string::npos);

    Recording recording;
    LineReader lines;
    lines.openText(text);
    ASSERT_TRUE(Recording::read(lines, programVersion(), recording, error)) << error;
    EXPECT_EQ(recording.stepCount(), 180);
    DemoScene again;
    SessionReplay replay(*again.world, recording, lines, {});
    std::string message;
    ASSERT_EQ(replay.run({}, message), SessionReplay::Result::Replayed) << message;
    EXPECT_EQ(replay.checkpointsMatched(), recording.checkpointCount());
    EXPECT_GE(recording.checkpointCount(), 4);
}

/// A program world stepped by hand, kept until the process ends.
ProgramWorld& programWorld()
{
    SoDB::init();
    auto* program = keep(new ProgramWorld(Scene::Ground::Terrain, CarDescription{}));
    program->world().pause();
    return *program;
}

// Fields that need the cars built again, changed before a restart: the
// recording holds the car built at the restart, and a replay that builds it
// there meets every checkpoint, of both drives; one that builds the cars as
// they were goes another way at the restart, and one with no way to build
// cars is refused before its first step.
TEST(SessionRecording, ARestartThatBuiltTheCarsAgainReplaysOnTheCarsItBuilt)
{
    TemporaryFolder folder;
    const std::string path = folder / "session.rec";
    ProgramWorld& window = programWorld();
    SessionRecorder recorder(&window.world());
    std::string error;
    ASSERT_TRUE(recorder.start(path, error)) << error;
    window.whenRebuilt([&] { recorder.rebuilt(&window.world(), window.scene().getDescription()); });
    DemoScene demo(&window.world(), &window.scene());
    const int before = drive(demo, &recorder);
    for (const auto& [field, value] :
         {std::pair{"car.wheel_radius", 1.2}, {"car.body.density", 2.0}})
        ASSERT_TRUE(window.tuning().request(field, value, error)) << field << ": " << error;
    ASSERT_TRUE(window.restart());
    recorder.restarted();
    demo = DemoScene(&window.world(), &window.scene());
    const int after = drive(demo, &recorder);
    recorder.finish("window-closed");

    // The restart's record holds the cars it built; the session's first
    // car stays the program's own.
    const std::string text = fileText(path);
    LineReader lines;
    lines.openText(text);
    RecordingReader reader(lines, programVersion());
    Recording::Record record;
    while (reader.next(record, error) && record.kind != Recording::Kind::Restart) {
    }
    ASSERT_EQ(record.kind, Recording::Kind::Restart) << error;
    EXPECT_TRUE(record.rebuilt);
    EXPECT_EQ(reader.getRebuild().car.wheelRadius, 1.2f);
    EXPECT_EQ(reader.getRebuild().car.bodyMaterial.density, 2.0f);
    EXPECT_EQ(reader.getDescription().car.wheelRadius, CarDescription().car.wheelRadius);

    struct Row {
        const char* name;
        bool builds;     ///< whether the replay can build cars at all
        bool asRecorded; ///< from the recorded car, or the program's own
        SessionReplay::Result result;
    };
    const Row rows[] = {
        {"the recorded cars built", true, true, SessionReplay::Result::Replayed},
        {"the cars built as they were", true, false, SessionReplay::Result::Differs},
        {"no way to build cars", false, false, SessionReplay::Result::CannotReplay},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recording recording;
        LineReader replayLines;
        replayLines.openText(text);
        ASSERT_TRUE(Recording::read(replayLines, programVersion(), recording, error)) << error;
        EXPECT_EQ(recording.stepCount(), before + after);
        ProgramWorld& replayed = programWorld();
        SessionReplay replay(replayed.world(), recording, replayLines,
                             [&replayed] { liftActiveCar(&replayed.world(), 1.0f); });
        if (row.builds)
            replay.setRebuild([&replayed, &row](const CarDescription& description) {
                replayed.rebuild(row.asRecorded ? description : CarDescription{});
                return &replayed.world();
            });
        std::string message;
        ASSERT_EQ(replay.run({}, message), row.result) << message;
        if (row.result == SessionReplay::Result::Replayed) {
            EXPECT_EQ(replay.checkpointsMatched(), recording.checkpointCount());
            EXPECT_EQ(&replay.getWorld(), &replayed.world());
            EXPECT_EQ(replayed.scene().getDescription().car.wheelRadius, 1.2f);
        } else if (row.result == SessionReplay::Result::Differs) {
            // At the checkpoint of the restarted scene: the first after
            // the drive before it.
            EXPECT_NE(message.find("at 0.000 simulated seconds"), std::string::npos) << message;
            EXPECT_EQ(replay.stepsTaken(), before);
        } else {
            EXPECT_NE(message.find("built the cars again"), std::string::npos) << message;
            EXPECT_EQ(replay.stepsTaken(), 0);
        }
    }
}

TEST(SessionRecording, AFifoGetsTheSameBytesAsAFile)
{
    TemporaryFolder folder;
    const std::string file = folder / "session.rec";
    const std::string fifo = folder / "session.fifo";
    record(file);

    FifoReader reader(fifo, false);
    ASSERT_TRUE(reader.isReading());
    record(fifo);
    reader.stop();
    const std::string received = reader.received();

    EXPECT_EQ(received, fileText(file));
    struct stat st {};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
    // Nothing beside the two: no temporary was made for the FIFO, none left
    // for the file.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
        EXPECT_TRUE(entry.path() == file || entry.path() == fifo) << entry.path();
    }
    EXPECT_EQ(entries, 2);
}

} // namespace
