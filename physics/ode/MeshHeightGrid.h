#pragma once

#include "physics/ode/WrittenOnOde.h"

#include <ode/ode.h>

#include <vector>

namespace physics {

/// Where a triangle mesh lies along its thinnest axis (its height), cell by
/// cell of a grid across the other two, in the mesh's own coordinates. ODE's
/// shape-mesh tests walk the mesh's collision tree from its root for every
/// shape whose bounds meet the mesh's, and a mesh as wide as the terrain has
/// bounds that every car's boxes meet on every step: with many cars those
/// walks push the cars' own data out of the cache, and most find nothing.
/// A shape whose bounds stay clear of the heights of every cell under them
/// touches no triangle, so its test can be left out: ODE reports contacts
/// only with triangles that the shape touches.
class MeshHeightGrid {
public:
    /// An empty grid: every shape may touch the mesh.
    MeshHeightGrid() = default;
    /// The grid of a mesh of vertices (x, y, z each) and triangles (three
    /// vertex indices each), about one cell per two triangles.
    MeshHeightGrid(const float* vertices, int vertexCount, const int* triangles, int triangleCount);

    /// Whether the geom other, by its bounds (dGeomGetAABB) grown by grow
    /// each way, may touch the mesh geom built from this grid's mesh,
    /// wherever that is placed. False only when no triangle's bounds come
    /// within a ten-thousandth of the mesh's size of other's.
    bool mayTouch(dGeomID mesh, dGeomID other, double grow = 0.0) const;

private:
    /// The same for bounds given in the mesh's coordinates.
    bool mayTouchLocal(const double lower[3], const double upper[3]) const;

    bool empty = true;
    int up = 1;             ///< the thinnest axis
    int across[2] = {0, 2}; ///< the grid's axes
    double origin[2] = {0.0, 0.0};
    double cellSize[2] = {1.0, 1.0};
    int cells[2] = {0, 0};
    double margin = 0.0;
    /// Lowest and highest height of the triangles over each cell (cells of
    /// across[0] vary fastest); a cell no triangle covers has lowest above
    /// highest.
    std::vector<float> lowest;
    std::vector<float> highest;
};

} // namespace physics
