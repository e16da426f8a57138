#pragma once

#include "physics/Joint.h"
#include "physics/Material.h"
#include "physics/Matrix44.h"
#include "physics/Simulator.h"
#include "physics/Solid.h"
#include "physics/Vec3.h"

#include <functional>
#include <memory>
#include <vector>

namespace physics {
class GearedMotor;
class ServoMotor;
} // namespace physics

/// A headless world set up as the program sets up its own (WorldSettings:
/// gravity, step size, contacts, accuracy), with builders for the scenes the
/// tests need.
class PhysicsScene {
public:
    PhysicsScene();

    physics::Simulator& simulator() { return *sim; }

    /// The static solid that carries the ground shapes added below.
    physics::Solid* ground();
    void addGroundPlane(float a, float b, float c, float d,
                        const physics::Material& material = physics::materials::ground);
    /// A static box with its centre at (x, y, z), turned by angleDegrees about x.
    void addGroundBox(const physics::Vec3& centre, const physics::Vec3& size,
                      float angleDegrees = 0.0f,
                      const physics::Material& material = physics::materials::ground);

    physics::Solid* addSphere(const physics::Vec3& centre, float radius,
                              const physics::Material& material = physics::materials::base,
                              unsigned contactGroup = 0);
    physics::Solid* addBox(const physics::Vec3& centre, const physics::Vec3& size,
                           const physics::Material& material = physics::materials::base);

    /// Advances by seconds in frames of frameSeconds, calling watch after each.
    void run(double seconds, float frameSeconds = 1.0f / 60.0f,
             const std::function<void()>& watch = {});

private:
    std::unique_ptr<physics::Simulator> sim;
    physics::Solid* groundSolid = nullptr;
};

/// A flat or curved grid of cells as the terrain makes it: cells of
/// dx by dz from the origin, heights from a function of x and z.
struct GridMesh {
    std::vector<float> vertices;
    std::vector<int> triangles;

    /// Up: every triangle counter-clockwise seen from above; Down: every one
    /// clockwise, so that it faces down; AsTerrain: the first triangle of
    /// each cell faces up, the second down, as the terrain lists them.
    enum class Facing { Up, Down, AsTerrain };
    GridMesh(int cellsX, int cellsZ, float dx, float dz,
             const std::function<float(float, float)>& height, Facing facing = Facing::Up);
    void addTo(physics::Solid* solid,
               const physics::Material& material = physics::materials::ground) const;
};

/// A wheel on its hub, as the car joins them: the hub is the first solid,
/// the wheel the second, axis 0 = (0, 1, 0) steers, axis 1 = (1, 0, 0) spins.
struct WheelPair {
    physics::Solid* hub = nullptr;
    physics::Solid* wheel = nullptr;
    physics::Joint* joint = nullptr;
};

/// Builds a wheel pair at centre with wheel radius r and steering limits
/// low to high (hardness 0 and bounciness 0, as the car has them).
WheelPair addWheelPair(PhysicsScene& scene, const physics::Vec3& centre, float r, float steerLow,
                       float steerHigh);

/// Joins two solids with a fixed joint in their current relative pose.
physics::Joint* addFixedJoint(PhysicsScene& scene, physics::Solid* first, physics::Solid* second);

physics::GearedMotor* addGearedMotor(PhysicsScene& scene, physics::Joint* joint, int axis,
                                     float maxTorque, float maxVelocity);
physics::ServoMotor* addServoMotor(PhysicsScene& scene, physics::Joint* joint, int axis,
                                   float maxTorque, float restoreSpeed);

/// A small car on the layer, laid out and driven as the demo's car
/// (CarSettings): a chassis box, four wheel pairs fixed to it (front steering
/// within the car's range, rear held straight), a geared motor on every spin
/// axis and a servo on each front steering axis. Faces -Z.
struct Cart {
    physics::Solid* chassis = nullptr;
    WheelPair wheels[4]; ///< front-left, front-right, rear-left, rear-right
    physics::GearedMotor* drive[4] = {};
    physics::ServoMotor* steer[2] = {}; ///< front-left, front-right

    void setThrottle(float throttle);
    void setSteering(float degrees);
};

Cart addCart(PhysicsScene& scene, const physics::Vec3& centre, float r);

physics::Vec3 position(const physics::Solid* solid);
/// The pose of b in the frame of a.
physics::Matrix44 relativePose(const physics::Solid* a, const physics::Solid* b);
physics::Matrix44 rotationAbout(const physics::Vec3& axis, float degrees);
