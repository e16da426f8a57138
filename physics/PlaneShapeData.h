#pragma once

#include "physics/ShapeData.h"

namespace physics {

/// The half-space a*x + b*y + c*z <= d is solid; (a, b, c) points out of it.
/// Planes are for static solids only; the offset is ignored.
struct PlaneShapeData : ShapeData {
    PlaneShapeData() : ShapeData(ShapeType::Plane) {}
    float abcd[4] = {0.0f, 1.0f, 0.0f, 0.0f};
};

} // namespace physics
