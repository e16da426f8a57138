#pragma once

#include "physics/ShapeData.h"

namespace physics {

/// A triangle mesh. The arrays are read in place, not copied: they must stay
/// valid and unchanged for as long as the shape exists. A triangle is solid
/// from the side it faces (counter-clockwise seen from that side).
struct MeshShapeData : ShapeData {
    MeshShapeData() : ShapeData(ShapeType::Mesh) {}
    const float* vertices = nullptr; ///< x, y, z per vertex
    int numVertices = 0;
    const int* triangles = nullptr; ///< three vertex indices per triangle
    int numTriangles = 0;
};

} // namespace physics
