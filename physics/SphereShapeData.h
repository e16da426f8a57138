/*
 * Describes a sphere by its radius alone, tagging the base ShapeType::Sphere.
 */
#pragma once

#include "physics/ShapeData.h"

namespace physics {

struct SphereShapeData : ShapeData {
    SphereShapeData() : ShapeData(ShapeType::Sphere) {}
    float radius = 1.0f;
};

} // namespace physics
