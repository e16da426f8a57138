#pragma once

#include "physics/Matrix44.h"
#include "physics/ShapeData.h"
#include "physics/Vec3.h"

namespace physics {

/// One collision shape of a solid as it stands in the world now.
struct PlacedShape {
    ShapeType type = ShapeType::Box;
    /// Box: full side lengths along its own x, y, z; sphere: the radius in x;
    /// plane and mesh: 0.
    Vec3 size;
    /// The shape's pose in the world: the solid's pose with the shape's
    /// offset. A plane's equation is its own and does not follow it.
    Matrix44 pose;
};

} // namespace physics
