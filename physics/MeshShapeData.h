#pragma once

#include "physics/ShapeData.h"

namespace physics {

/// A triangle mesh. The vertex array is read in place, not copied: it must
/// stay valid and unchanged for as long as the shape exists; the triangles
/// are copied. A triangle's front is the side its neighbours across shared
/// edges face (counter-clockwise seen from that side), the first triangle of
/// each connected piece counting as it faces itself; spheres and boxes meet
/// every triangle from its front only.
struct MeshShapeData : ShapeData {
    MeshShapeData() : ShapeData(ShapeType::Mesh) {}
    const float* vertices = nullptr; ///< x, y, z per vertex
    int numVertices = 0;
    const int* triangles = nullptr; ///< three vertex indices per triangle
    int numTriangles = 0;
};

} // namespace physics
