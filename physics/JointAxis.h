#pragma once

#include "physics/Vec3.h"

namespace physics {

/// One rotational axis of a joint, in world coordinates at initialisation.
struct JointAxis {
    Vec3 direction{1.0f, 0.0f, 0.0f};
    bool limitsEnabled = false;
    float lowLimit = 0.0f;        ///< lowest angle, degrees
    float highLimit = 0.0f;       ///< highest angle, degrees
    float limitHardness = 0.5f;   ///< how firmly the limits hold, 0 to 1
    float limitBounciness = 0.0f; ///< restitution at the limits, 0 to 1
};

} // namespace physics
