#pragma once

#include "physics/ShapeData.h"
#include "physics/Vec3.h"

namespace physics {

struct BoxShapeData : ShapeData {
    BoxShapeData() : ShapeData(ShapeType::Box) {}
    Vec3 dimensions{1.0f, 1.0f, 1.0f}; ///< full side lengths along x, y, z
};

} // namespace physics
