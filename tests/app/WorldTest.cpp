// The World headless: what initScene builds and configures, how keyboard
// events sent through the scene root change the key table, and what the step
// and advance do to the simulator.

#include "app/World.h"

#include "physics/Simulator.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoOneShotSensor.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

/// A world as start-up makes it. Worlds are never destroyed, in the program
/// as here; the list keeps them reachable.
World* makeWorld()
{
    static std::vector<World*> worlds;
    // Open Inventor must be initialised before initScene creates nodes and sensors. This runs for
    // each world, and calls after the first have no effect.
    SoDB::init();
    auto* world = new World;
    world->initScene();
    worlds.push_back(world);
    return world;
}

// Gives each test a fresh world that has been through initScene, so its step sensor is already
// scheduled when the test body starts. Tests reach the key table in two ways: through sendKey,
// which covers the event path, or by writing world->keys directly when only the reaction to a held
// key matters.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { world = makeWorld(); }
    // Other tests fire the sensor queue: this world must not step with them.
    void TearDown() override { world->stepSensor->unschedule(); }

    /// Sends one keyboard event through the scene root, as the render area
    /// does; returns whether the scene marked it handled.
    bool sendKey(SoKeyboardEvent::Key key, SoButtonEvent::State state)
    {
        SoKeyboardEvent event;
        event.setKey(key);
        event.setState(state);
        event.setTime(SbTime::getTimeOfDay());
        return send(event);
    }

    bool send(const SoEvent& event)
    {
        // The action cannot be built without a viewport region; the key tests do not depend on its
        // size.
        SoHandleEventAction action(SbViewportRegion(1024, 768));
        action.setEvent(&event);
        // The traversal is synchronous: the action keeps only the event's address, and the event
        // has to live just until apply returns. The result can be read only after this, because a
        // callback in the scene marks the event handled on the way.
        action.apply(world->root);
        return action.isHandled() != FALSE;
    }

    /// The held flags, in table order.
    std::vector<bool> held() const
    {
        // Positions match World::KeyEntry, so a test can set expected[entry] and compare the whole
        // table at once.
        std::vector<bool> result;
        for (const KeyState& k : world->keys) {
            result.push_back(k.held);
        }
        return result;
    }

    World* world = nullptr;
};

TEST(WorldConstruction, StartsEmptyWithAllKeysReleased)
{
    World world;
    EXPECT_EQ(world.simulator, nullptr);
    EXPECT_EQ(world.root, nullptr);
    EXPECT_EQ(world.camera, nullptr);
    EXPECT_EQ(world.stepSensor, nullptr);
    EXPECT_EQ(world.followedCar, nullptr);
    EXPECT_EQ(world.activeCar, nullptr);
    EXPECT_EQ(world.cameraHeight, 0.0f);
    EXPECT_EQ(world.cameraMountHeight, 0.0f);
    EXPECT_EQ(world.lastTimeTick, SbTime::zero());
    EXPECT_TRUE(world.cars.empty());
    for (const KeyState& k : world.keys) {
        EXPECT_FALSE(k.held);
    }
}

TEST_F(WorldTest, InitSceneBuildsTheRootWithEventNodeCameraEnvironmentLight)
{
    ASSERT_NE(world->root, nullptr);
    EXPECT_EQ(world->root->getRefCount(), 1) << "the world holds the root's only reference";
    ASSERT_EQ(world->root->getNumChildren(), 4);
    EXPECT_EQ(world->root->getChild(0), world->keyCallback);
    EXPECT_EQ(world->root->getChild(1), world->camera);
    EXPECT_EQ(world->root->getChild(2), world->environment);
    EXPECT_EQ(world->root->getChild(3), world->light);
    EXPECT_TRUE(world->keyCallback->isOfType(SoEventCallback::getClassTypeId()));

    EXPECT_FLOAT_EQ(world->camera->nearDistance.getValue(), 4.0f);
    EXPECT_FLOAT_EQ(world->camera->farDistance.getValue(), 4096.0f);
    EXPECT_NEAR(world->camera->heightAngle.getValue(), 0.785398f, 1e-6f);
    EXPECT_FLOAT_EQ(world->cameraHeight, 6.0f);
    EXPECT_FLOAT_EQ(world->cameraMountHeight, 6.0f);
    EXPECT_FLOAT_EQ(world->environment->ambientIntensity.getValue(), 0.5f);
    SbVec3f direction = world->light->direction.getValue();
    EXPECT_FLOAT_EQ(direction[0], 0.35f);
    EXPECT_FLOAT_EQ(direction[1], -1.0f);
    EXPECT_FLOAT_EQ(direction[2], 0.25f);
    EXPECT_FLOAT_EQ(world->light->intensity.getValue(), 1.0f);

    EXPECT_EQ(world->followedCar, nullptr);
    EXPECT_EQ(world->activeCar, nullptr);
    EXPECT_TRUE(world->cars.empty());
    EXPECT_EQ(world->lastTimeTick, SbTime::zero()) << "the clock is not primed yet";
    ASSERT_NE(world->stepSensor, nullptr);
    EXPECT_TRUE(world->stepSensor->isScheduled());
}

TEST_F(WorldTest, InitSceneConfiguresTheSimulator)
{
    physics::Simulator* sim = world->simulator;
    ASSERT_NE(sim, nullptr);
    physics::Vec3 g = sim->getGravity();
    EXPECT_FLOAT_EQ(g.x, 0.0f);
    EXPECT_FLOAT_EQ(g.y, -9.81f);
    EXPECT_FLOAT_EQ(g.z, 0.0f);
    EXPECT_FLOAT_EQ(sim->getStepSize(), 0.02f);
    EXPECT_EQ(sim->getMaxContacts(), 125u);
    EXPECT_EQ(sim->getSolverAccuracy(), 4);
    EXPECT_TRUE(sim->areStaticSleepingContactsEnabled());
    // The cars' camera mounts (group 5) touch nothing; other pairs collide.
    EXPECT_FALSE(sim->areContactsEnabled(0, 5));
    // The same pair in the other order: switching off contacts between two groups has to hold
    // whichever group is named first.
    EXPECT_FALSE(sim->areContactsEnabled(5, 0));
    EXPECT_TRUE(sim->areContactsEnabled(0, 0));
    EXPECT_EQ(sim->getStepCount(), 0);
}

TEST_F(WorldTest, KeyTableHoldsTheTenWatchedKeyCodes)
{
    // Written as plain numbers so that a change in the stored values themselves shows up. The
    // position is the entry's index, so reordering World::KeyEntry means reordering this list too.
    const int codes[World::KeyCount] = {65362, 65364, 65361, 65363, 65293,
                                        65289, 65307, 32,    97,    110};
    for (int i = 0; i < World::KeyCount; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(world->keys[i].key, codes[i]);
        EXPECT_FALSE(world->keys[i].held);
    }
}

TEST_F(WorldTest, PressSetsAndReleaseClearsOnlyItsOwnEntry)
{
    struct Row {
        const char* name;
        SoKeyboardEvent::Key key;
        int entry;
    };
    const Row rows[] = {
        {"up arrow", SoKeyboardEvent::UP_ARROW, World::KeyUp},
        {"down arrow", SoKeyboardEvent::DOWN_ARROW, World::KeyDown},
        {"left arrow", SoKeyboardEvent::LEFT_ARROW, World::KeyLeft},
        {"right arrow", SoKeyboardEvent::RIGHT_ARROW, World::KeyRight},
        {"return", SoKeyboardEvent::RETURN, World::KeyReturn},
        {"tab", SoKeyboardEvent::TAB, World::KeyTab},
        {"escape", SoKeyboardEvent::ESCAPE, World::KeyEscape},
        {"space", SoKeyboardEvent::SPACE, World::KeySpace},
        {"letter a", SoKeyboardEvent::A, World::KeyA},
        {"letter n", SoKeyboardEvent::N, World::KeyN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The whole table is compared, not just one flag, so a key that also touched another entry
        // would fail. Each row ends with its key released, which leaves the table clear for the
        // next row.
        std::vector<bool> expected(World::KeyCount, false);
        EXPECT_TRUE(sendKey(row.key, SoButtonEvent::DOWN));
        expected[row.entry] = true;
        EXPECT_EQ(held(), expected);
        // A repeated press, as auto-repeat sends, keeps it held.
        EXPECT_TRUE(sendKey(row.key, SoButtonEvent::DOWN));
        EXPECT_EQ(held(), expected);
        EXPECT_TRUE(sendKey(row.key, SoButtonEvent::UP));
        expected[row.entry] = false;
        EXPECT_EQ(held(), expected);
    }
}

TEST_F(WorldTest, KeysOutsideTheTableAreHandledAndChangeNothing)
{
    // One key is held beforehand so that the table has both a set and a clear flag; a foreign key
    // that wrongly cleared an entry would be noticed as well as one that set it.
    sendKey(SoKeyboardEvent::UP_ARROW, SoButtonEvent::DOWN);
    std::vector<bool> before = held();
    struct Row {
        const char* name;
        SoKeyboardEvent::Key key;
    };
    const Row rows[] = {
        {"letter b, beside the watched letters", SoKeyboardEvent::B},
        {"letter m, beside n", SoKeyboardEvent::M},
        {"keypad enter, not return", SoKeyboardEvent::PAD_ENTER},
        {"keypad tab, not tab", SoKeyboardEvent::PAD_TAB},
        {"a modifier", SoKeyboardEvent::LEFT_SHIFT},
        {"a function key", SoKeyboardEvent::F1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(sendKey(row.key, SoButtonEvent::DOWN));
        EXPECT_EQ(held(), before);
        EXPECT_TRUE(sendKey(row.key, SoButtonEvent::UP));
        EXPECT_EQ(held(), before);
    }
}

TEST_F(WorldTest, MouseButtonsAreNotKeyEvents)
{
    SoMouseButtonEvent click;
    click.setButton(SoMouseButtonEvent::BUTTON1);
    click.setState(SoButtonEvent::DOWN);
    // Unlike an unwatched key, which is still marked handled, a mouse click passes through the
    // scene unclaimed.
    EXPECT_FALSE(send(click));
    EXPECT_EQ(held(), std::vector<bool>(World::KeyCount, false));
}

/// Fires the scene graph's delay queue once, as the window layer does once a
/// frame.
void fireDelayQueue()
{
    // TRUE also processes sensors that wait for idle time. A sensor that schedules itself again
    // while firing waits for the next call, so one call gives a world at most one step. The queue
    // is shared by all worlds in the process.
    SoDB::getSensorManager()->processDelayQueue(TRUE);
}

TEST_F(WorldTest, FirstFiringOnlyPrimesTheClockLaterFiringsAdvanceByTheElapsedTime)
{
    // Held at the first firing, escape would end the process if the
    // controls ran.
    world->keys[World::KeyEscape].held = true;
    fireDelayQueue();
    world->keys[World::KeyEscape].held = false;
    SbTime primed = world->lastTimeTick;
    EXPECT_NE(primed, SbTime::zero());
    EXPECT_EQ(world->simulator->getStepCount(), 0);
    EXPECT_TRUE(world->stepSensor->isScheduled()) << "the first firing schedules the next";

    // 110 ms is five and a half steps of 0.02 s, so a remainder is left to carry over.
    std::this_thread::sleep_for(std::chrono::milliseconds(110));
    fireDelayQueue();
    // Measured from the world's own clock, because a sleep may last longer than asked. With 0.11 s
    // the simulator runs 5 steps and keeps 0.01 s.
    double elapsed = (world->lastTimeTick - primed).getValue();
    EXPECT_GE(elapsed, 0.11);
    // The simulator runs whole steps of 0.02 s and carries the rest.
    EXPECT_EQ(world->simulator->getStepCount(), static_cast<long>(elapsed / 0.02));
    EXPECT_NEAR(world->simulator->getSimulatedTime(), elapsed, 0.02);
    EXPECT_TRUE(world->stepSensor->isScheduled());

    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SbTime before = world->lastTimeTick;
    double simulatedBefore = world->simulator->getSimulatedTime();
    fireDelayQueue();
    double interval = (world->lastTimeTick - before).getValue();
    // The carried remainder can push the difference either way, but by less than one step: 0.01 s
    // kept plus 0.05 s new gives 3 steps, 0.06 s simulated for a 0.05 s interval.
    EXPECT_NEAR(world->simulator->getSimulatedTime() - simulatedBefore, interval, 0.02);
}

// A slow frame, however slow, is one step of the whole gap; a gap longer
// than any frame (a suspended machine, a stopped process) is a stall: not
// simulated, told to the recorder, and the clock starts again from it.
TEST_F(WorldTest, ASlowFrameIsOneStepOfTheWholeGapAndAStallIsNotSimulated)
{
    struct Case {
        const char* name;
        double gap; ///< seconds since the last firing
        bool simulated;
    };
    const Case cases[] = {
        {"a slow frame of a loaded machine", 0.3, true},
        {"a frame stuck behind a blocked loop", 1.5, true},
        {"just over the longest step", World::maxInterval + 0.01, false},
        {"a stopped process", 2.5, false},
        {"a machine suspended for a day", 86400.0, false},
    };
    double told = -1;
    world->stalled = [&told](double seconds) { told = seconds; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told = -1;
        const long stepsBefore = world->simulator->getStepCount();
        const double timeBefore = world->simulator->getSimulatedTime();
        world->lastTimeTick = SbTime::getTimeOfDay() - SbTime(c.gap);
        world->step(world->stepSensor);
        const long steps = world->simulator->getStepCount() - stepsBefore;
        const double simulated = world->simulator->getSimulatedTime() - timeBefore;
        if (c.simulated) {
            EXPECT_GE(steps, static_cast<long>(c.gap / 0.02) - 1);
            EXPECT_NEAR(simulated, c.gap, 0.021);
            EXPECT_EQ(told, -1.0);
        } else {
            EXPECT_EQ(steps, 0);
            // The gap as measured, a little more than it was set up to be
            // (the clock counts whole microseconds).
            EXPECT_GE(told, c.gap - 1e-6);
            EXPECT_LT(told, c.gap + 1.0);
        }
        EXPECT_TRUE(world->stepSensor->isScheduled());
        // The clock runs on from this firing: the next step is a frame's.
        const SbTime from = world->lastTimeTick;
        const double before = world->simulator->getSimulatedTime();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        world->step(world->stepSensor);
        const double interval = (world->lastTimeTick - from).getValue();
        EXPECT_LT(interval, 1.0);
        EXPECT_NEAR(world->simulator->getSimulatedTime() - before, interval, 0.021);
    }
    world->stalled = nullptr;
}

TEST_F(WorldTest, ASlowedStepHandsOnTheElapsedTimeTimesThePace)
{
    // What the step hands to advance is what a recording records.
    float handed = -1.0f;
    world->beforeAdvance = [&handed](float dt) { handed = dt; };
    for (float pace : {1.0f, 0.5f, World::slowestPace}) {
        SCOPED_TRACE("pace " + std::to_string(pace));
        world->pace = pace;
        // As if the last firing had been 0.8 s ago.
        world->lastTimeTick = SbTime::getTimeOfDay() - SbTime(0.8);
        const SbTime before = world->lastTimeTick;
        const double simulatedBefore = world->simulator->getSimulatedTime();
        world->step(world->stepSensor);
        const double elapsed = (world->lastTimeTick - before).getValue();
        ASSERT_GT(elapsed, 0.79);
        EXPECT_EQ(handed, static_cast<float>(elapsed * pace));
        EXPECT_NEAR(world->simulator->getSimulatedTime() - simulatedBefore, elapsed * pace, 0.021);
    }
    world->beforeAdvance = nullptr;
    world->pace = 1.0f;
}

TEST_F(WorldTest, PausedNoStepRunsAndResumingDoesNotSimulateThePause)
{
    fireDelayQueue();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The firing before only primed the clock; this one runs the first steps, so the counts
    // compared below start above zero.
    fireDelayQueue();
    ASSERT_GT(world->simulator->getStepCount(), 0) << "the world did not step before the pause";

    world->pause();
    EXPECT_TRUE(world->isPaused());
    const long steps = world->simulator->getStepCount();
    const SbTime lastStep = world->lastTimeTick;
    const double paused = 0.25;
    std::this_thread::sleep_for(std::chrono::duration<double>(paused));
    fireDelayQueue();
    EXPECT_EQ(world->simulator->getStepCount(), steps);
    EXPECT_EQ(world->lastTimeTick, lastStep);

    // The first firing after resuming only primes the clock again; the next
    // advances by the time since that, not by the pause.
    world->resume();
    EXPECT_FALSE(world->isPaused());
    fireDelayQueue();
    EXPECT_EQ(world->simulator->getStepCount(), steps);
    const SbTime primed = world->lastTimeTick;
    // The clock was set afresh after the pause. Had it kept the old time, the next firing would
    // have simulated the 0.25 s pause too, about 12 steps too many.
    EXPECT_GT(primed.getValue(), lastStep.getValue() + paused);
    const double before = world->simulator->getSimulatedTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    fireDelayQueue();
    const double interval = (world->lastTimeTick - primed).getValue();
    EXPECT_NEAR(world->simulator->getSimulatedTime() - before, interval, 0.02);
}

TEST_F(WorldTest, AdvanceWithoutCarsStillStepsTheSimulator)
{
    ASSERT_TRUE(world->cars.empty());
    for (int frame = 0; frame < 5; ++frame) {
        // Passes the interval directly, without the sensor or the clock, so the count is exact:
        // 0.1 s is 5 steps, and five frames make 25.
        world->advance(0.1f);
    }
    EXPECT_EQ(world->simulator->getStepCount(), 25);
    EXPECT_NEAR(world->simulator->getSimulatedTime(), 0.5, 1e-4);
}

TEST_F(WorldTest, EscapeTappedBetweenTwoStepsIsNeverSeen)
{
    fireDelayQueue();
    sendKey(SoKeyboardEvent::ESCAPE, SoButtonEvent::DOWN);
    sendKey(SoKeyboardEvent::ESCAPE, SoButtonEvent::UP);
    EXPECT_FALSE(world->keys[World::KeyEscape].held);
    // The controls look at the held flags when the step runs, not at a queue of presses, so the
    // release has already wiped out the tap.
    world->advance(0.1f); // would end the process if escape were held
    EXPECT_EQ(world->simulator->getStepCount(), 5);
}

TEST_F(WorldTest, EscapeHeldEndsTheProcessWithStatusZero)
{
    // The flag stays set in this process, since the exit happens only in the child process that
    // EXPECT_EXIT starts. TearDown then keeps this world from stepping with it.
    world->keys[World::KeyEscape].held = true;
    EXPECT_EXIT(world->applyControls(), ::testing::ExitedWithCode(0), "");
}

TEST_F(WorldTest, EscapePressedEndsTheProcessAtTheNextFullStep)
{
    // Covers the whole path from key event to exit. The first firing is needed because it only
    // primes the clock without running the controls; if the key were pressed before it, a single
    // firing would reach std::exit(3) and fail the test.
    EXPECT_EXIT(
        {
            fireDelayQueue();
            sendKey(SoKeyboardEvent::ESCAPE, SoButtonEvent::DOWN);
            fireDelayQueue();
            // Only reached if the step did not end the process.
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
