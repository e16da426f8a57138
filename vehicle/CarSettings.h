#pragma once

#include "objects/Car.h"
#include "physics/Material.h"
#include "physics/Vec3.h"

/// The description of the demo's car: what buildCar builds, and what the
/// benchmark's raw-ODE twins and the tests read. Lengths and motor limits
/// are in wheel radii (r), so one radius scales the whole car; a
/// default-made CarSettings is the demo's car. The car's origin is its
/// chassis's centre; it faces -Z, its left is -X, and every body starts
/// unturned.
struct CarSettings {
    /// The wheels' radius, world units: the r of every length and motor
    /// limit below.
    float wheelRadius = 1.5f;
    float halfTrack = 1.5f;     ///< wheel centre to the car's centre line, across (x), r
    float halfWheelbase = 1.7f; ///< wheel centre to the car's centre, along (z), r
    float hubSize = 0.5f;       ///< side of the hub box at each wheel's centre, r
    physics::Vec3 chassisSize{0.8f, 1.2f, 4.8f}; ///< full side lengths along x, y, z, r
    physics::Vec3 deckSize{3.0f, 0.1f, 5.5f};    ///< the plate over the wheels, full sides, r
    float deckLift = 1.1f;                       ///< deck centre above the wheel centres, r
    float mountSize = 0.1f;                      ///< side of the camera-mount box, r
    float mountBehind = 10.0f; ///< camera mount behind the car's centre (+z), r; its height
                               ///< is the World's cameraMountHeight, r

    physics::Material bodyMaterial = physics::materials::base; ///< chassis and deck
    /// Chassis's and deck's tendency to sleep, 0 to 1: they never sleep, so
    /// the car answers its motors however long it has stood still.
    float bodySleepiness = 0.0f;
    /// The wheels: the body material, gripping harder.
    physics::Material wheelMaterial{physics::materials::base.hardness, 1.0f,
                                    physics::materials::base.bounciness,
                                    physics::materials::base.density};
    /// Hubs and camera mount: the soft material a new shape description also
    /// carries. Neither is drawn, but their density counts in the car's mass.
    physics::Material partMaterial = physics::materials::ground;

    /// The car's steering range either way, whole degrees: the front
    /// wheels' stops (widened for the inner wheel by ackermann). The rear
    /// wheels' stops are at 0.
    int steeringLimit = Car::maxSteerAngle;
    int steerStep = Car::steerStep;           ///< degrees per steering step
    int straightenStep = Car::straightenStep; ///< degrees back toward straight per step
    /// 0 to 1: how the front wheels share the steering angle (Car::Steering).
    float ackermann = 0.0f;

    float driveTorque = 170.0f;        ///< each wheel's drive motor, largest torque, per r
    float driveVelocity = 700.0f;      ///< wheel spin at full throttle, degrees per second, per r
    float steeringTorque = 1500.0f;    ///< each front wheel's steering servo, largest torque, per r
    float steeringRestoreSpeed = 0.9f; ///< share of the steering error a servo removes per
                                       ///< internal step, 0 to 1

    /// The drive motors' largest torque and wheel spin: per r, times r.
    float driveMaxTorque() const { return driveTorque * wheelRadius; }
    float driveMaxVelocity() const { return driveVelocity * wheelRadius; }
    /// How the car steers, its geometry from the wheels' places.
    Car::Steering steering() const
    {
        Car::Steering s;
        s.limit = steeringLimit;
        s.step = steerStep;
        s.straightenStep = straightenStep;
        s.ackermann = ackermann;
        s.wheelbase = 2 * halfWheelbase * wheelRadius;
        s.track = 2 * halfTrack * wheelRadius;
        return s;
    }
};
