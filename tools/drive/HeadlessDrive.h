#pragma once

#include "app/Scene.h"
#include "tools/drive/CarState.h"
#include "tools/drive/DriveScript.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Car;
class CarGauges;
class CarTuning;
class ProgramWorld;
class World;

/// The program's scene built headless, as the window shows it, and driven by
/// a script at a fixed frame interval: the keys of each step are held in the
/// World's key table for the frames the script gives it
/// (DriveScript::firstFrames) and the World advances one frame interval at a
/// time.
/// Every car's state is handed on at the start and after every frame; the
/// drive itself keeps none of them.
class HeadlessDrive {
public:
    /// What a drive tells as it goes.
    struct Listener {
        /// Before the first frame of each step, in order; for a step that
        /// holds no frame (shorter than a frame, between two), at the frame
        /// the next step begins.
        std::function<void(const DriveScript::Step& step)> stepStarts;
        /// Frame 0 (the scene as assembled, and again as restarted) and after
        /// every frame: each car's state and the active car (-1 for none),
        /// frames counted from the start or the last restart. Returning
        /// false ends the drive.
        std::function<bool(long frame, const std::vector<CarState>& cars, int active)> frame;
    };

    /// Builds the World and the scene of the description's cars and world
    /// (ProgramWorld). The scene graph's database must be initialised. One
    /// per process: the World keeps state of its own.
    explicit HeadlessDrive(Scene::Ground ground = Scene::Ground::Terrain,
                           const CarDescription& description = CarDescription{});
    ~HeadlessDrive();

    /// Drives the script at dt seconds a frame; false if the listener ended it.
    bool run(const DriveScript& script, double dt, const Listener& listener);

    /// The world and scene of the moment: a restart may build them again.
    World* getWorld() const;
    const Scene& getScene() const;
    Scene& getScene();
    /// The description the cars drive with, and its changes while they do.
    CarTuning& getTuning();
    /// What builds the world, and builds it again (a replay's recorded
    /// rebuild); whoever holds the world or the scene is told there.
    ProgramWorld& getProgram() { return *program; }

    /// A car's state now, at the given simulated time.
    CarState stateOf(const Car* car, double time) const;
    /// Rights the active car, as the window's R does (the script's upright
    /// step, a recording's righting).
    void rightActiveCar();

private:
    void holdOnly(const std::vector<World::KeyEntry>& keys);
    bool advance(const Listener& listener);
    bool report(const Listener& listener);

    ProgramWorld* program;
    std::unique_ptr<CarGauges> gauges;
    double dt = 0.0;
    long frame = 0;
    std::vector<CarState> states;
};
