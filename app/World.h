#pragma once

#include "app/KeyState.h"
#include "app/WorldSnapshot.h"

#include <Inventor/SbTime.h>

#include <array>
#include <functional>
#include <vector>

class Car;
class SoDirectionalLight;
class SoEnvironment;
class SoEventCallback;
class SoOneShotSensor;
class SoPerspectiveCamera;
class SoSensor;
class SoSeparator;

namespace physics {
class Simulator;
} // namespace physics

/// The simulation context: the physics simulator, the scene root with its
/// camera, lights and keyboard node, the held keys, the cars and the step
/// that a one-shot sensor runs, which the window layer fires at most once
/// per 1/60 s frame. One is made at start-up, and another by each restart
/// that builds the cars again (ProgramWorld); none is ever destroyed.
/// Start-up and the car builder read and write its fields directly.
class World {
public:
    /// Entries of the key table; app/keyTable.h describes each.
    enum KeyEntry {
        KeyUp,
        KeyDown,
        KeyLeft,
        KeyRight,
        KeyReturn,
        KeyTab,
        KeyEscape,
        KeySpace,
        KeyA,
        KeyN,
        KeyCount
    };

    /// Contact group of the cars' camera-mount boxes, which the world keeps
    /// from touching group 0, where every other shape is: the mount rides
    /// with its car and must not push on the terrain or on any car part.
    static constexpr unsigned cameraMountGroup = 5;

    /// Longest wall-clock interval a step simulates, seconds. A longer gap
    /// between two steps is a stall (a suspended machine, a stopped
    /// process), not a slow frame: it is skipped as a pause and a resume
    /// skip it, instead of simulating all of it before the next frame (a
    /// day of physics took minutes of a frozen window). A loaded machine's
    /// slowest frames stay far below it (docs/recording.md).
    static constexpr float maxInterval = 2.0f;

    World();

    /// Creates and configures the simulator, builds the scene root with the
    /// keyboard node, camera, environment and light, fills the key table and
    /// schedules the step. Called once, right after construction.
    void initScene();

    /// One firing of the step sensor: the first only starts the clock, every
    /// later one advances the world by the wall-clock time since the last,
    /// times the pace, unless that is longer than maxInterval: then the
    /// clock starts again as after a resume, and stalled is told.
    void step(SoSensor* sensor);
    /// Controls, physics, pictures and camera for an interval of dt seconds.
    void advance(float dt);

    /// Stops the steps: the step sensor leaves its queue, so bodies, motors
    /// and camera stand still until resume.
    void pause();
    /// Runs the steps again from an unprimed clock, as at start-up: the
    /// first firing only records the time, so the paused time is not
    /// simulated.
    void resume();
    bool isPaused() const;

    /// The world as it stands now, to the last bit (WorldSnapshot).
    WorldSnapshot snapshot() const;
    /// Puts a snapshot of this world back, so that the same keys and
    /// intervals then give the same steps as they did after it was taken.
    /// The pictures and the camera follow at once.
    void restore(const WorldSnapshot& snapshot);

    /// Keeps the world as it stands now as the state restart goes back to.
    /// Start-up's scene assembly calls it once it is done.
    void saveStartState();
    /// Puts everything that moves back as saveStartState kept it, so that the
    /// same keys then give the same steps, to the last bit, as after start-up:
    /// the bodies, motors and simulated time, the followed and active car,
    /// every key released, TAB's latch and each car's steering reset, a hold
    /// let go. Without a saved state it does nothing.
    void restart();

    /// Records the held keys from the node's keyboard event and marks the
    /// event handled.
    void handleKeyEvent(SoEventCallback* node);

    /// Issues the commands of the held keys; escape ends the process.
    void applyControls();

    /// Appends a car; the list order is the order of car switching.
    void addCar(Car* car);
    void updateCars();
    void followCamera();

    static void stepSensorCallback(void* data, SoSensor* sensor);
    static void keyEventCallback(void* data, SoEventCallback* node);

    physics::Simulator* simulator;
    SoSeparator* root;
    SoEnvironment* environment;
    SoDirectionalLight* light;
    SoPerspectiveCamera* camera;
    /// Height of the first camera above the highest terrain point, units.
    float cameraHeight;
    /// Height of each car's camera mount above the car, in the car's wheel
    /// radii: a larger car's follow camera rides higher.
    float cameraMountHeight;
    SoEventCallback* keyCallback;
    Car* followedCar; ///< the car the camera follows
    Car* activeCar;   ///< the car the keys drive
    SoOneShotSensor* stepSensor;
    /// Wall-clock time of the previous step; zero until the first firing.
    SbTime lastTimeTick;
    /// Share of the wall-clock time a step simulates (the window's [ and ]
    /// halve and double it): below 1 the session runs slowed, and the
    /// interval is handed to advance, and recorded, as scaled.
    float pace = 1.0f;
    static constexpr float slowestPace = 0.125f;
    static constexpr float fastestPace = 1.0f;
    std::vector<Car*> cars;
    std::array<KeyState, KeyCount> keys;

    /// Told of every advance, whoever calls it: beforeAdvance with the
    /// interval before the controls read the key table, afterAdvance once
    /// the camera has moved. Empty unless a session is being recorded.
    std::function<void(float dt)> beforeAdvance;
    std::function<void()> afterAdvance;
    /// Told of a gap longer than maxInterval that a step did not simulate,
    /// with its length in seconds. Empty unless a session is being recorded.
    std::function<void(double seconds)> stalled;
    /// Takes over every one of the above from old, the world this one is
    /// built in place of: old tells nothing from now on.
    void takeWatchersOf(World& old);

private:
    void switchCar();

    /// What restart goes back to; set by saveStartState.
    bool hasStartState = false;
    WorldSnapshot startState;
};
