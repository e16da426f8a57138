#pragma once

namespace physics {

class Joint;

enum class ServoMode {
    DesiredAngle = 0, ///< drive the axis to desiredAngle
    DesiredVel = 1,   ///< drive the axis at desiredVel
};

/// A motor that holds one joint axis at an angle or a rate.
struct ServoMotorData {
    Joint* joint = nullptr;
    int jointAxisNum = 0; ///< 0 or 1
    ServoMode mode = ServoMode::DesiredAngle;
    float desiredAngle = 0.0f; ///< degrees
    float desiredVel = 0.0f;   ///< degrees per second
    float maxTorque = 10.0f;   ///< largest torque the motor applies
    float restoreSpeed = 1.0f; ///< share of the angle error removed per internal step, 0 to 1
};

} // namespace physics
