#pragma once

// The program's own scene, built headless: the World and the start-up
// assembly exactly as the window shows them, stepped at a fixed frame
// interval with chosen keys held.

#include "app/Scene.h"
#include "app/World.h"
#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/Solid.h"
#include "tests/support/CarBody.h"

#include <Inventor/SbLinear.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

namespace scene_test {

constexpr float frame = 1.0f / 60.0f;
constexpr float wheelRadius = Scene::wheelRadius;

using namespace test_support;

/// A body's local axis (0 x, 1 y, 2 z) in world coordinates.
inline SbVec3f axisOf(const PhysObject* body, int axis)
{
    const physics::Matrix44 t = body->getSolid()->getTransform();
    return SbVec3f(t[4 * axis], t[4 * axis + 1], t[4 * axis + 2]);
}

/// Heading of a car in degrees: 0 facing -Z, positive toward -X (its left).
inline float headingOf(const Car* car)
{
    const SbVec3f forward = -axisOf(car->getChassis(), 2);
    return std::atan2(-forward[0], -forward[2]) * 180.0f / float(M_PI);
}

/// Heading change from a to b in degrees, in (-180, 180].
inline float turned(float a, float b)
{
    float d = b - a;
    while (d > 180)
        d -= 360;
    while (d <= -180)
        d += 360;
    return d;
}

/// Keeps an object reachable for the rest of the process, as the program
/// keeps its World and scene: they are never destroyed.
template <class T> T* keep(T* object)
{
    static auto* kept = new std::vector<void*>;
    kept->push_back(object);
    return object;
}

class DemoScene {
public:
    explicit DemoScene(Scene::Ground ground = Scene::Ground::Terrain,
                       const CarDescription& description = CarDescription{});
    /// Drives a world built elsewhere (ProgramWorld), which must not be
    /// stepped by its sensor.
    DemoScene(World* world, Scene* scene) : world(world), scene(scene) {}

    enum class Ramp { With, Without };
    /// The program's ground of the given kind without cars, for bodies of a
    /// test's own: the terrain or the flat plane, the walls and, unless left
    /// out, the ramp (a saved state steps as it did only on the ground it
    /// was saved on). World and scene live as long as the process.
    static DemoScene groundOnly(Scene::Ground ground = Scene::Ground::Terrain,
                                Ramp ramp = Ramp::With);

    /// Holds exactly the given keys for the given simulated seconds, stepping
    /// at the frame interval; calls check after every frame.
    void hold(std::initializer_list<World::KeyEntry> keys, float seconds,
              const std::function<void()>& check = {});
    void releaseAll();

    Car* car(int i) const { return world->cars[i]; }
    Car* active() const { return world->activeCar; }
    /// Height of a body's centre above the ground under it.
    float clearance(const PhysObject* body) const;
    /// Turns a car standing still, every part of it, by degrees about the
    /// vertical through its chassis's centre (positive toward its left).
    void turnCar(Car* car, float degrees);

    World* world;
    Scene* scene;
};

} // namespace scene_test
