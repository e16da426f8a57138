#pragma once

#include "tools/drive/DriveRecord.h"
#include "tools/drive/DriveScript.h"

#include <functional>

class Scene;
class World;

/// The program's scene built headless, as the window shows it, and driven by
/// a script at a fixed frame interval: the keys of each step are held in the
/// World's key table and the World advances one frame interval at a time.
/// Every car is recorded at the start and after every frame.
class DriveRecorder {
public:
    /// Called after every frame with its number (1 for the first); returning
    /// false ends the drive.
    using FrameHook = std::function<bool(long frame)>;

    /// Builds the World and the scene. The scene graph's database must be
    /// initialised. One per process: the World keeps state of its own.
    DriveRecorder();

    /// Drives the script at dt seconds a frame; false if the hook ended it.
    bool run(const DriveScript& script, double dt, const FrameHook& hook = {});

    const DriveRecord& getRecord() const { return record; }
    World* getWorld() const { return world; }
    const Scene& getScene() const { return *scene; }

private:
    void holdOnly(const std::vector<World::KeyEntry>& keys);
    bool advance(const FrameHook& hook);
    void recordFrame();

    World* world;
    Scene* scene;
    double dt = 0.0;
    long frame = 0;
    DriveRecord record;
};
