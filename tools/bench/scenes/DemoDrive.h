#pragma once

#include "tools/bench/scenes/PatternDrive.h"

/// The demo's scene built headless exactly as the window shows it, advanced
/// one frame at a time. With pictures, a frame is the window's whole step
/// without drawing (controls, physics, the bodies' scene transforms, the
/// camera); without, only the controls and the physics. Driving, the drive
/// pattern's keys are held from the first frame; standing, none.
class DemoDrive : public PatternDrive {
public:
    /// Builds the World and the start-up scene. The scene graph's database
    /// must be initialised.
    DemoDrive(bool driving, bool pictures);

private:
    void advance() override;

    bool pictures;
};
