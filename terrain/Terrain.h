#pragma once

#include <Inventor/SbVec3f.h>

#include <cstdint>

class SoSeparator;

/// The ground of the simulation: a rectangular grid of heights over the XZ
/// plane, made by fault formation and smoothing, with the scene-graph surface
/// that shows it and the triangle mesh the physics engine collides with.
/// Grid point (u, v) stands at (u * cellSizeX, height, v * cellSizeZ); it is
/// vertex number v * columns + u of the surface and the mesh.
class Terrain {
public:
    /// An empty terrain: no heights, no mesh.
    Terrain() = default;
    ~Terrain();
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    /// The size of this program's terrain, world units.
    static constexpr float programSizeX = 64.0f;
    static constexpr float programSizeZ = 128.0f;

    /// Generates this program's terrain (65 x 96 points over programSizeX x
    /// programSizeZ units, textured, no water) and returns its surface,
    /// unreferenced.
    SoSeparator* build();

    /// Fills the heights and builds the surface and the mesh; returns the
    /// surface's root, unreferenced: the caller puts it into the scene.
    /// columns and rows are at least 2; smoothing is the weight of a point's
    /// own height in the filter, 1 or more leaves the fault sum unfiltered;
    /// flat fills every height with 2.0 instead of making faults; water lays
    /// a flat blue quad over the whole rectangle at the water level.
    SoSeparator* create(std::uint32_t columns, std::uint32_t rows, float sizeX, float sizeZ,
                        std::int32_t faultCount, float faultDisplacement0, float faultDisplacement1,
                        float smoothing, bool flat, bool water, bool textured);

    /// Ground height under world position (x, z), bilinear inside the grid's
    /// cells; outside the rectangle 0..sizeX x 0..sizeZ the water level.
    float heightAt(float x, float z) const;

    /// Unit normal of grid point (u, v) from central differences of the
    /// heights (one-sided on the grid's edges); dx and dz are the spacings.
    SbVec3f vertexNormal(std::uint32_t u, std::uint32_t v, float dx, float dz) const;

    /// Material band of a height: 0 for the lowest three fifths of the range
    /// minHeight..maxHeight, 1 for the next fifth, 2 for the top fifth.
    static int heightBand(float height, float minHeight, float maxHeight);

    float getSizeX() const { return sizeX; }
    float getSizeZ() const { return sizeZ; }
    std::uint32_t getColumns() const { return columns; }
    std::uint32_t getRows() const { return rows; }
    float getMinHeight() const { return minHeight; }
    float getMaxHeight() const { return maxHeight; }
    float getWaterLevel() const { return waterLevel; }
    /// Height of grid point (u, v).
    float getHeight(std::uint32_t u, std::uint32_t v) const;

    int getVertexCount() const { return vertexCount; }
    int getTriangleCount() const { return triangleCount; }
    /// x, y, z of each vertex, world coordinates; valid until the next
    /// create() or the terrain's end, so a physics mesh may read it in place.
    const float* getMeshVertices() const { return meshVertices; }
    /// Three vertex numbers per triangle, two triangles per grid cell.
    const std::int32_t* getMeshTriangles() const { return meshTriangles; }
    /// The corners of the mesh's triangle over world position (x, z), in the
    /// mesh's order; false outside the rectangle or with no mesh.
    bool meshTriangleAt(float x, float z, SbVec3f corners[3]) const;

private:
    void allocateHeights(bool sameGrid);
    void fillFlat();
    void formFaults();
    void smooth(double k);
    void findExtremes();
    SoSeparator* buildSurface();

    float& height(std::uint32_t u, std::uint32_t v) { return heights[v * columns + u]; }
    float height(std::uint32_t u, std::uint32_t v) const { return heights[v * columns + u]; }

    std::int32_t faultCount = 0;
    float faultDisplacement0 = 0.0f;
    float faultDisplacement1 = 0.0f;
    float smoothing = 0.0f;
    bool flat = false;
    bool water = false;
    bool textured = false;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    float sizeX = 0.0f;
    float sizeZ = 0.0f;
    float* heights = nullptr; ///< point (u, v) at u + v * columns
    float maxHeight = 0.0f;
    float minHeight = 0.0f;
    float waterLevel = 0.0f;
    float cellSizeX = 0.0f;
    float cellSizeZ = 0.0f;
    std::int32_t vertexCount = 0;
    std::int32_t triangleCount = 0;
    float* meshVertices = nullptr;
    std::int32_t* meshTriangles = nullptr;
};
