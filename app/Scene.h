#pragma once

#include "objects/PhysObject.h"
#include "physics/MeshShapeData.h"
#include "terrain/Terrain.h"

class World;

/// What start-up's scene assembly keeps until the event loop has returned:
/// the terrain, whose mesh arrays the ground's collision mesh reads in place,
/// the static ground object and the mesh's description. Members end in
/// reverse order: the description, the ground, then the terrain.
class Scene {
public:
    explicit Scene(World* world);

    /// Builds everything the window shows, in this order: the ground with
    /// its walls, the ramp, the two cars and the first camera. Called once.
    void assemble();

    /// The steps of assemble, for tests that need only some of them.
    void buildGround();
    void buildRamp();
    void placeCars();
    void placeFirstCamera();

    Terrain HMap;
    PhysObject modelPlane;
    physics::MeshShapeData planeData;

private:
    World* world;
};
