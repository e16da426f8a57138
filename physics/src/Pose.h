#pragma once

#include "physics/src/LayerOnly.h"

#include "physics/Matrix44.h"

#include <ode/ode.h>

namespace physics {

/// A rigid transform in double precision: ODE's row-major 3x4 rotation and a
/// position. The layer keeps poses of solids within their bodies in this
/// form, so that a group's solids add no rounding of their own.
struct Pose {
    dMatrix3 rotation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    dVector3 position = {0, 0, 0, 0};

    static Pose of(const Matrix44& m);
    static Pose ofBody(dBodyID body);
    Matrix44 toMatrix44() const;

    bool isUnturned() const;
    /// The same numbers, to the last bit.
    bool operator==(const Pose& other) const;

    /// The point p, given in this pose's frame, in the outer frame.
    void apply(const dReal p[3], dReal result[3]) const;
    /// The direction d, given in this pose's frame, in the outer frame.
    void turn(const dReal d[3], dReal result[3]) const;
};

/// a applied after b: the pose b, given in the frame of a, in a's outer frame.
Pose operator*(const Pose& a, const Pose& b);
Pose inverse(const Pose& pose);

} // namespace physics
