#pragma once

#include "physics/Vec3.h"

namespace physics {

class Solid;

/// One contact point the engine made between two solids in an internal step.
struct ContactPoint {
    Vec3 position;      ///< world coordinates
    Vec3 normal;        ///< unit length: the way the contact pushes the first solid
    float depth = 0.0f; ///< how far the two shapes overlap along the normal, units
    const Solid* first = nullptr;
    const Solid* second = nullptr;
};

} // namespace physics
