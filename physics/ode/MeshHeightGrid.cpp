/*
 * Records the lowest and highest triangle heights over each cell of a mesh once, then uses them to
 * tell whether another geom could meet that mesh. The constructor chooses the axes, sizes the
 * cells and spreads each triangle's bounds over them. mayTouch carries a geom's world bounds into
 * the mesh's frame, and mayTouchLocal compares them with the cells beneath. Boxes stand in for the
 * real shapes throughout, so true does not promise a contact.
 */
#include "physics/ode/MeshHeightGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace physics {

namespace {

// Shapes within this share of the mesh's size of a cell's heights count as
// touching it: far more than rounding in the bounds, far less than a car.
constexpr double kMarginShare = 1e-4;

// Clamps while the index is still a double, since casting one outside int's range is undefined.
// With origin 0, size 2 and count 5, 7.0 gives cell 3 and the far edge 10.0 gives 4, not 5.
int cellOf(double value, double origin, double size, int count)
{
    const double index = std::floor((value - origin) / size);
    return static_cast<int>(std::min(std::max(index, 0.0), static_cast<double>(count - 1)));
}

} // namespace

MeshHeightGrid::MeshHeightGrid(const float* vertices, int vertexCount, const int* triangles,
                               int triangleCount)
{
    if (vertexCount <= 0 || triangleCount <= 0) {
        return;
    }
    double lower[3], upper[3];
    for (int axis = 0; axis < 3; ++axis) {
        lower[axis] = upper[axis] = vertices[axis];
    }
    for (int v = 1; v < vertexCount; ++v) {
        for (int axis = 0; axis < 3; ++axis) {
            lower[axis] = std::min(lower[axis], static_cast<double>(vertices[3 * v + axis]));
            upper[axis] = std::max(upper[axis], static_cast<double>(vertices[3 * v + axis]));
        }
    }
    double extent[3];
    for (int axis = 0; axis < 3; ++axis) {
        extent[axis] = upper[axis] - lower[axis];
    }
    // On equal extents the first axis wins: a cube gets up 0 and across {1, 2}.
    up = static_cast<int>(std::min_element(extent, extent + 3) - extent);
    across[0] = (up + 1) % 3;
    across[1] = (up + 2) % 3;
    margin = kMarginShare *
             std::sqrt(extent[0] * extent[0] + extent[1] * extent[1] + extent[2] * extent[2]);

    // Square cells, about one for every two triangles: a terrain's grid
    // then has its own cells' size.
    const double width = std::max(extent[across[0]], margin);
    // margin stands in for a missing extent, as when the vertices form a straight line; a zero
    // here would make side zero, and the cell count divides by it.
    const double depth = std::max(extent[across[1]], margin);
    const double side = std::sqrt(width * depth / std::max(1, triangleCount / 2));
    for (int i = 0; i < 2; ++i) {
        const double length = i == 0 ? width : depth;
        cells[i] = std::max(1, std::min(4096, static_cast<int>(std::ceil(length / side))));
        // Taken from the rounded count so that the cells span the length exactly: length 10 at
        // side 3 becomes 4 cells of 2.5.
        cellSize[i] = length / cells[i];
        origin[i] = lower[across[i]];
    }
    lowest.assign(static_cast<size_t>(cells[0]) * cells[1], std::numeric_limits<float>::max());
    highest.assign(lowest.size(), std::numeric_limits<float>::lowest());

    for (int t = 0; t < triangleCount; ++t) {
        double low[3], high[3];
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::numeric_limits<double>::max();
            high[axis] = std::numeric_limits<double>::lowest();
        }
        for (int corner = 0; corner < 3; ++corner) {
            const float* p = vertices + 3 * triangles[3 * t + corner];
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], static_cast<double>(p[axis]));
                high[axis] = std::max(high[axis], static_cast<double>(p[axis]));
            }
        }
        // Every cell the triangle's bounds reach, edges included.
        const int first0 = cellOf(low[across[0]], origin[0], cellSize[0], cells[0]);
        const int last0 = cellOf(high[across[0]], origin[0], cellSize[0], cells[0]);
        const int first1 = cellOf(low[across[1]], origin[1], cellSize[1], cells[1]);
        const int last1 = cellOf(high[across[1]], origin[1], cellSize[1], cells[1]);
        // A slanting triangle also marks cells that only its bounds cover, which can add needless
        // true answers but hide no contact.
        for (int j = first1; j <= last1; ++j) {
            for (int i = first0; i <= last0; ++i) {
                const size_t cell = static_cast<size_t>(j) * cells[0] + i;
                lowest[cell] = std::min(lowest[cell], static_cast<float>(low[up]));
                highest[cell] = std::max(highest[cell], static_cast<float>(high[up]));
            }
        }
    }
    empty = false;
}

bool MeshHeightGrid::mayTouch(dGeomID mesh, dGeomID other, double grow) const
{
    // With no cells, cellOf would return -1 and index outside the empty vectors.
    if (empty) {
        return true;
    }
    dReal bounds[6];
    dGeomGetAABB(other, bounds);
    const dReal* position = dGeomGetPosition(mesh);
    const dReal* rotation = dGeomGetRotation(mesh);
    // The bounds' centre and half extents, then the box that holds them in
    // the mesh's coordinates: p_mesh = R^T (p - position).
    double centre[3], half[3];
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = 0.5 * (bounds[2 * axis] + bounds[2 * axis + 1]) - position[axis];
        half[axis] = 0.5 * (bounds[2 * axis + 1] - bounds[2 * axis]) + grow;
    }
    double lower[3], upper[3];
    for (int row = 0; row < 3; ++row) {
        double c = 0.0;
        double h = 0.0;
        for (int k = 0; k < 3; ++k) {
            // ODE stores the rotation as three rows of four, so this index walks down a column,
            // which applies the transpose.
            const double r = rotation[4 * k + row];
            c += r * centre[k];
            // Absolute values keep the box large enough at any angle: half extents {2, 1, 0}
            // turned 45 degrees about z give about 2.12 along both x and y.
            h += std::fabs(r) * half[k];
        }
        lower[row] = c - h;
        upper[row] = c + h;
    }
    return mayTouchLocal(lower, upper);
}

bool MeshHeightGrid::mayTouchLocal(const double lower[3], const double upper[3]) const
{
    for (int axis = 0; axis < 3; ++axis) {
        // Negated so that NaN, which fails every comparison, is caught before cellOf casts it to
        // int.
        if (!(lower[axis] <= upper[axis])) {
            // NaN bounds are left to ODE.
            return true;
        }
    }
    double from[2], to[2];
    for (int i = 0; i < 2; ++i) {
        from[i] = lower[across[i]] - margin;
        to[i] = upper[across[i]] + margin;
        // Needed because cellOf clamps: a shape far to the side would otherwise be tested against
        // the border cells' heights.
        if (to[i] < origin[i] || from[i] > origin[i] + cells[i] * cellSize[i]) {
            return false; // beside the whole mesh
        }
    }
    const double bottom = lower[up] - margin;
    const double top = upper[up] + margin;
    const int first0 = cellOf(from[0], origin[0], cellSize[0], cells[0]);
    const int last0 = cellOf(to[0], origin[0], cellSize[0], cells[0]);
    const int first1 = cellOf(from[1], origin[1], cellSize[1], cells[1]);
    const int last1 = cellOf(to[1], origin[1], cellSize[1], cells[1]);
    for (int j = first1; j <= last1; ++j) {
        const size_t row = static_cast<size_t>(j) * cells[0];
        for (int i = first0; i <= last0; ++i) {
            // Cell heights 1 to 3 overlap a shape from 2.5 to 4, but not one from 3.5 to 4.
            if (highest[row + i] >= bottom && lowest[row + i] <= top) {
                return true;
            }
        }
    }
    return false;
}

} // namespace physics
