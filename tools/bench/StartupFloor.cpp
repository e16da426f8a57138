#include "tools/bench/StartupFloor.h"

#include "terrain/Terrain.h"

#include <Inventor/nodes/SoTexture2.h>

#include <ode/ode.h>

#include <cstdint>

namespace {

/// The images as the scene names them, one read per texture node.
constexpr const char* images[] = {"TerrainTexture.jpg", "WheelTexture.jpg", "WheelTexture.jpg"};

} // namespace

void StartupFloor::run(const Terrain& terrain)
{
    // A texture node reads its image as its file name is set.
    for (const char* image : images) {
        SoTexture2* texture = new SoTexture2;
        texture->ref();
        texture->filename = image;
        texture->unref();
    }
    dTriMeshDataID data = dGeomTriMeshDataCreate();
    dGeomTriMeshDataBuildSingle(data, terrain.getMeshVertices(), 3 * sizeof(float),
                                terrain.getVertexCount(), terrain.getMeshTriangles(),
                                3 * terrain.getTriangleCount(), 3 * sizeof(std::int32_t));
    dGeomID mesh = dCreateTriMesh(nullptr, data, nullptr, nullptr, nullptr);
    dGeomDestroy(mesh);
    dGeomTriMeshDataDestroy(data);
}
