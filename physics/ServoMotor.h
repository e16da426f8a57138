#pragma once

#include "physics/ServoMotorData.h"

#include <memory>

namespace physics {

/// Drives a joint axis to a desired angle (or rate) with at most the maximum
/// torque. Made by the Simulator; does nothing until initialised.
class ServoMotor {
public:
    void init(const ServoMotorData& data); ///< the description is copied
    const ServoMotorData& getData() const;

    /// Degrees; the axis limits still bound the motion. Wakes the joint's
    /// solids.
    void setDesiredAngle(float degrees);
    float getDesiredAngle() const;

private:
    friend class Simulator;
    friend struct std::default_delete<ServoMotor>;

    /// number: the order in which the simulator made its motors, of either kind.
    explicit ServoMotor(long number) : number(number) {}
    ~ServoMotor() = default;
    ServoMotor(const ServoMotor&) = delete;
    ServoMotor& operator=(const ServoMotor&) = delete;

    /// Sets the axis motor for the coming internal step of stepSize seconds.
    void update(double stepSize);

    long number;
    ServoMotorData data;
    bool initialised = false;
};

} // namespace physics
