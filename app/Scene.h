#pragma once

#include "objects/PhysObject.h"
#include "physics/MeshShapeData.h"
#include "terrain/Terrain.h"

#include <Inventor/SbBox2f.h>
#include <Inventor/SbBox3f.h>
#include <Inventor/SbLinear.h>

#include <optional>

class SoSeparator;
class World;

/// What start-up's scene assembly keeps until the event loop has returned:
/// the terrain, whose mesh arrays the ground's collision mesh reads in place,
/// the static ground object and the mesh's description. Members end in
/// reverse order: the description, the ground, then the terrain.
class Scene {
public:
    /// Wheel radius of the two cars; it scales each whole car.
    static constexpr float wheelRadius = 1.5f;
    /// How far above the terrain the cars start; they drop onto it.
    static constexpr float carDrop = 3.0f;
    /// The ramp's turn about x, radians: its high end rises toward -z, the
    /// way the cars face.
    static constexpr float rampTilt = 0.22428572f;

    /// Where the ramp stands: a box of full side lengths size, turned and
    /// placed by the scene-graph matrix place (row vectors, translation in
    /// the fourth row). Its picture and its body share the pose.
    struct Ramp {
        SbMatrix place;
        SbVec3f size;
        SoSeparator* picture = nullptr;

        /// What the box covers, as an axis-aligned box in world coordinates.
        SbBox3f bounds() const;
        /// Height of the box's top over (x, z); none where it is not over it.
        std::optional<float> topAt(float x, float z) const;
    };

    explicit Scene(World* world);

    /// Builds everything the window shows, in this order: the ground with
    /// its walls, the ramp, the two cars and the first camera. Called once.
    void assemble();

    /// The steps of assemble, for tests that need only some of them.
    void buildGround();
    void buildRamp();
    void placeCars();
    void placeFirstCamera();

    /// Height of the ground under (x, z): what a car placed there drops onto,
    /// the terrain or the ramp where it stands above the terrain.
    float groundHeightAt(float x, float z) const;

    /// The ramp once buildRamp has run, null before.
    const Ramp* getRamp() const { return ramp ? &*ramp : nullptr; }
    /// What the walls fence in, x and z (a box of x and y), once buildGround
    /// has made them; null before.
    const SbBox2f* getFence() const { return fence ? &*fence : nullptr; }

    Terrain HMap;
    PhysObject modelPlane;
    physics::MeshShapeData planeData;

private:
    World* world;
    std::optional<Ramp> ramp;
    std::optional<SbBox2f> fence;
};
