#pragma once

#include "physics/JointData.h"

namespace physics {

/// A joint between two solids, made by the Simulator. It constrains nothing
/// until it is initialised.
class Joint {
public:
    /// Binds the two solids of the description from now on, taking the
    /// anchor and axes in world coordinates as they stand. The description
    /// is copied.
    void init(const JointData& data);
    const JointData& getData() const;

    /// Angle of an axis, degrees: the rotation of the first solid relative
    /// to the second, 0 at initialisation.
    float getAngle(int axis) const;
    /// Rate of an axis, degrees per second, same sign as getAngle.
    float getVelocity(int axis) const;
    /// Current world direction of an axis (unit length).
    Vec3 getAxisDirection(int axis) const;

private:
    // Filled in by the implementation.
};

} // namespace physics
