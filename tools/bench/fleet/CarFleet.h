#pragma once

#include "tools/bench/scenes/PatternDrive.h"

/// Many cars on the demo's ground (terrain, walls and ramp), every one
/// driven from the first frame by the drive pattern as the demo's controls
/// drive the active car. The cars stand on a grid that fills the terrain
/// with room between them and leaves out the places over the ramp; fewer
/// cars spread over it. A frame is the window's work with every car
/// driven: controls, physics, pictures, camera.
class CarFleet : public PatternDrive {
public:
    /// Builds a World with the ground and 1 to 64 cars (the grid's places);
    /// the scene graph's database must be initialised.
    explicit CarFleet(int cars);

    int getCarCount() const { return carCount; }

private:
    void advance() override;

    int carCount;
};
