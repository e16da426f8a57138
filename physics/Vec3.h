#pragma once

namespace physics {

/// A point or direction in world or body coordinates (y is up).
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace physics
