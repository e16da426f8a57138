#pragma once

#include "physics/JointAxis.h"
#include "physics/Vec3.h"

namespace physics {

class Solid;

enum class JointType {
    /// Two axes through the anchor: axis 0 is fixed in the first solid and
    /// steers within its limits; axis 1 is fixed in the second solid and
    /// spins freely (it has no stops, whatever its limits say).
    Wheel = 4,
    /// Holds the two solids in the relative pose they have at initialisation.
    Fixed = 5,
};

/// Description of a joint. A joint's angle on an axis is the rotation of the
/// first solid relative to the second, in degrees.
struct JointData {
    JointType type = JointType::Fixed;
    Solid* solid0 = nullptr; ///< first solid
    Solid* solid1 = nullptr; ///< second solid
    Vec3 anchor;             ///< world position at initialisation
    JointAxis axis[2];

    void setType(JointType t) { type = t; }
};

} // namespace physics
