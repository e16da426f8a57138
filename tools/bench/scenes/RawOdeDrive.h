#pragma once

#include "tools/bench/scenes/RawOdeScene.h"

/// The raw-ODE scene driven as DemoDrive drives the demo's scene: frames of
/// the window's interval, the drive pattern's keys from the first frame or
/// none.
class RawOdeDrive {
public:
    RawOdeDrive(bool driving, RawOdeScene::CarBodies carBodies);

    void frame();
    /// Frames for the given simulated seconds.
    void run(double seconds);

    const RawOdeScene& getScene() const { return scene; }
    long getStepCount() const { return scene.getStepCount(); }
    /// Contact points summed over every internal step so far.
    long getContactTotal() const { return contactTotal; }

private:
    RawOdeScene scene;
    bool driving;
    long frames = 0;
    long contactTotal = 0;
};
