#pragma once

#include "physics/Vec3.h"

namespace physics {

class Solid;

/// One contact point the engine made between two solids in an internal step.
struct ContactPoint {
    Vec3 position; ///< world coordinates
    Vec3 normal;   ///< unit length: the way the contact pushes the first solid
    /// How far the two shapes overlap along the normal, units; negative for
    /// a point a fast sphere has not reached yet but will within the step:
    /// its gap.
    float depth = 0.0f;
    const Solid* first = nullptr;
    const Solid* second = nullptr;
};

} // namespace physics
