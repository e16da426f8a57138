#pragma once

#include "physics/ServoMotorData.h"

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
    // Filled in by the implementation.
};

} // namespace physics
