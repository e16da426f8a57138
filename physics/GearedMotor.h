#pragma once

#include "physics/GearedMotorData.h"

#include <memory>

namespace physics {

/// Drives a joint axis toward throttle * maximum velocity with at most the
/// maximum torque. Made by the Simulator; does nothing until initialised.
class GearedMotor {
public:
    void init(const GearedMotorData& data); ///< the description is copied
    const GearedMotorData& getData() const;

    /// -1 to 1. Wakes the joint's solids.
    void setThrottle(float throttle);
    float getThrottle() const;

private:
    friend class Simulator;
    friend struct std::default_delete<GearedMotor>;

    GearedMotor() = default;
    ~GearedMotor() = default;
    GearedMotor(const GearedMotor&) = delete;
    GearedMotor& operator=(const GearedMotor&) = delete;

    void apply();

    GearedMotorData data;
    bool initialised = false;
};

} // namespace physics
