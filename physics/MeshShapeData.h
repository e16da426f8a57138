#pragma once

#include "physics/ShapeData.h"

namespace physics {

/// A triangle mesh. The arrays are read in place, not copied: they must stay
/// valid and unchanged for as long as the shape exists. A triangle's front is
/// the side its neighbours across shared edges face (counter-clockwise seen
/// from that side), the first triangle of each connected piece counting as
/// it faces itself. A box meets a triangle from its front; a sphere only if
/// the triangle also faces that way itself (ODE's sphere test is one-sided).
struct MeshShapeData : ShapeData {
    MeshShapeData() : ShapeData(ShapeType::Mesh) {}
    const float* vertices = nullptr; ///< x, y, z per vertex
    int numVertices = 0;
    const int* triangles = nullptr; ///< three vertex indices per triangle
    int numTriangles = 0;
};

} // namespace physics
