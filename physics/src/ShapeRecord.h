#pragma once

#include "physics/src/LayerOnly.h"

#include "physics/Material.h"
#include "physics/Matrix44.h"
#include "physics/ShapeData.h"
#include "physics/ode/MeshHeightGrid.h"

#include <ode/ode.h>

#include <vector>

namespace physics {

class Solid;

/// One shape as a solid holds it: the engine's geometry with what the
/// contacts need. Each geometry's user data points to its record.
struct ShapeRecord {
    // What every pair the spaces report reads comes first, in one cache
    // line: with many cars the records are out of cache at each step.
    Solid* solid = nullptr;
    ShapeType type = ShapeType::Box;
    unsigned contactGroup = 0;
    Material material;
    Matrix44 offset;
    /// Box: full side lengths; sphere: the radius first.
    double size[3] = {0.0, 0.0, 0.0};
    /// Plane: a, b, c, d in solid coordinates.
    double plane[4] = {0.0, 1.0, 0.0, 0.0};
    dGeomID geom = nullptr;
    dTriMeshDataID meshData = nullptr;
    /// Mesh: the triangles as ODE reads them, wound alike (see woundAlike).
    std::vector<int> triangles;
    /// Mesh: its heights, to leave out tests of shapes that are clear of it.
    MeshHeightGrid heights;
};

} // namespace physics
