#pragma once

namespace physics {

class Joint;

/// A motor that drives one joint axis toward throttle * maxVelocity.
struct GearedMotorData {
    Joint* joint = nullptr;
    int jointAxisNum = 0;      ///< 0 or 1
    float maxTorque = 10.0f;   ///< largest torque the motor applies
    float maxVelocity = 10.0f; ///< axis rate at full throttle, degrees per second
    float throttle = 0.0f;     ///< -1 to 1; 0 applies no torque, the axis coasts
};

} // namespace physics
