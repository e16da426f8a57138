#pragma once

class Car;

namespace physics {
class Simulator;
}

namespace test_support {

/// Gives the car `count` pairs of one steering (servo) and one drive (geared)
/// motor, each pair on a real wheel joint between two bodiless spheres, so
/// that what the car sends its motors can be read back.
void addWheelMotors(physics::Simulator* simulator, Car* car, int count);

} // namespace test_support
