#pragma once

#include "tools/bench/DrivePattern.h"

#include <ode/ode.h>

#include <vector>

class Terrain;

/// The demo's two-car scene written directly on ODE, without the physics
/// layer: the reference that tells what the layer costs. It makes the same
/// ODE objects in the same order as start-up does through the layer: the
/// terrain mesh, four planes and the ramp box in a simple space, the cars'
/// bodies in a hash space, the same masses, hinge2 and fixed joints, joint
/// motors set the way the layer's geared and servo motors set them, the same
/// contact parameters with coincident points merged, dWorldStep at the same
/// step size. The keys drive the second car as the demo's controls drive the
/// active one. Driven alike, both scenes make the same contacts and end in
/// the same poses.
class RawOdeScene {
public:
    /// Builds the scene on the terrain's physics mesh, which is read in place
    /// and must outlive the scene.
    explicit RawOdeScene(const Terrain& terrain);
    ~RawOdeScene();
    RawOdeScene(const RawOdeScene&) = delete;
    RawOdeScene& operator=(const RawOdeScene&) = delete;

    /// One frame: the held keys act on the second car, then ODE takes as many
    /// internal steps as the time owed allows, carrying the remainder.
    void frame(float dt, const DrivePattern::Keys& keys);

    /// Contact points made in the last internal step.
    int getContactCount() const { return contactCount; }
    long getStepCount() const { return stepCount; }
    int getCarCount() const { return static_cast<int>(cars.size()); }
    /// Centre of a car's chassis, world coordinates.
    void getChassisPosition(int car, double position[3]) const;

private:
    /// What a contact between two geoms needs of each; the index of a
    /// material in the table of surfaces.
    enum MaterialIndex { Wheel, Base, Ground, Wall, MaterialCount };

    struct Car {
        dBodyID chassis = nullptr;
        dJointID wheelJoints[4] = {}; ///< front-left, front-right, rear-left, rear-right
        int steerAngle = 0;           ///< degrees, as the demo's car counts it
        float desiredAngle = 0.0f;    ///< what the steering servos aim at, degrees
    };

    void buildGround(const Terrain& terrain);
    void buildCar(float x, float z, float y, float r);
    dBodyID addBody(dGeomID geom, MaterialIndex material, float density, float x, float y, float z,
                    bool sleeps);
    void applyKeys(Car& car, const DrivePattern::Keys& keys);
    void setThrottle(Car& car, float throttle);
    void stepOnce();
    static void nearCallback(void* data, dGeomID a, dGeomID b);
    void collide(dGeomID a, dGeomID b);

    dWorldID world = nullptr;
    dSpaceID staticSpace = nullptr;
    dSpaceID dynamicSpace = nullptr;
    dJointGroupID contactGroup = nullptr;
    dTriMeshDataID meshData = nullptr;
    dSurfaceParameters surfaces[MaterialCount][MaterialCount] = {};
    /// Material index of each geom, kept in the geom's user data.
    MaterialIndex materialOf[MaterialCount] = {Wheel, Base, Ground, Wall};
    std::vector<Car> cars;
    std::vector<dContact> contacts;
    double stepSize;
    double pendingTime = 0.0;
    long stepCount = 0;
    int contactCount = 0;
};
