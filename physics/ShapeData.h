#pragma once

#include "physics/Material.h"
#include "physics/Matrix44.h"

namespace physics {

enum class ShapeType { Box, Sphere, Plane, Mesh };

/// What every shape description carries. A solid copies what it needs when
/// the shape is added, except a mesh's arrays (see MeshShapeData).
struct ShapeData {
    ShapeType type;
    Matrix44 offset; ///< pose relative to the solid; identity when new
    Material material = materials::ground;
    unsigned contactGroup = 0; ///< 0 to 31; see Simulator::setupContactGroups

protected:
    explicit ShapeData(ShapeType t) : type(t) {}
};

} // namespace physics
