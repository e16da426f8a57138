// Sixty-four cars dropped onto the terrain at once, spread over all of it
// and driven as the benchmark drives its fleet: while they land and drive
// off, the engine must not fail a single step, no wheel or body may go deeper
// into the terrain, the ramp or a wall than the engine lets it, and every car
// must end up on its wheels. Each car is one body with mirror-image wheels
// whose rows can be equal to the last bit, which stalls the solver unless
// each motor's row has a softness of its own.

#include "tests/reliability/DepthWatch.h"
#include "tests/scene/SceneFixture.h"
#include "tools/support/OdeMessages.h"

#include "physics/Simulator.h"
#include "vehicle/buildCar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using namespace scene_test;

constexpr int cars = 64;
// A 6 by 11 grid over the terrain, less the places over the ramp: about 3
// units between neighbours' wheels.
constexpr int columns = 6;
constexpr int rows = 11;
constexpr float carHalfWidth = 3.75f;
constexpr float carHalfLength = 4.2f;

TEST(FleetLanding, SixtyFourCarsLandAndDriveOffWithoutASolverFailure)
{
    const DemoScene ground = DemoScene::groundOnly();
    World* world = ground.world;
    const Scene* scene = ground.scene;
    const Terrain& terrain = scene->HMap;
    const SbBox3f ramp = scene->getRamp()->bounds();
    for (int row = 0; row < rows && static_cast<int>(world->cars.size()) < cars; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float x = (column + 0.5f) * terrain.getSizeX() / columns;
            const float z = (row + 0.5f) * terrain.getSizeZ() / rows;
            const bool overRamp =
                x > ramp.getMin()[0] - carHalfWidth && x < ramp.getMax()[0] + carHalfWidth &&
                z > ramp.getMin()[2] - carHalfLength && z < ramp.getMax()[2] + carHalfLength;
            if (!overRamp && static_cast<int>(world->cars.size()) < cars)
                buildCar(world, x, z, terrain.heightAt(x, z) + Scene::carDrop, wheelRadius);
        }
    }
    ASSERT_EQ(static_cast<int>(world->cars.size()), cars);

    const OdeMessages engine;
    DepthWatch depths(*scene, *world->simulator);
    float deepestWheel = 0.0f, deepestBody = 0.0f, mostOfAllowed = 0.0f;
    long tooDeep = 0;
    auto look = [&](float t) {
        for (const Car* car : world->cars) {
            for (const PhysObject* body : car->getBodies()) {
                const bool wheel = std::any_of(
                    std::begin(Car::corners), std::end(Car::corners), [&](Car::Corner c) {
                        return car->getWheel(c) == body || car->getHub(c) == body;
                    });
                const DepthWatch::Depth d = depths.look(body);
                (wheel ? deepestWheel : deepestBody) =
                    std::max(wheel ? deepestWheel : deepestBody, d.depth);
                mostOfAllowed = std::max(mostOfAllowed, d.depth / d.allowed);
                if (d.depth > d.allowed && tooDeep++ < 10) {
                    const SbVec3f p = positionOf(body);
                    ADD_FAILURE() << (wheel ? "a wheel" : "a body") << " at (" << p[0] << ", "
                                  << p[1] << ", " << p[2] << ") " << d.depth
                                  << " deep in the ground (" << d.allowed << " allowed) at " << t
                                  << " s";
                }
            }
        }
    };
    // Driven from the first frame as the benchmark drives its fleet: steered
    // left for two seconds, then right; forward for half a second, back for a
    // second, forward again. They drop 3 onto the terrain and land with their
    // wheels spinning.
    const int frames = static_cast<int>(3.0f / frame);
    for (int f = 0; f < frames; ++f) {
        const float t = f * frame;
        const float inHalf = std::fmod(t, 2.0f);
        const bool forward = inHalf < 0.5f || inHalf >= 1.5f;
        const bool left = std::fmod(t, 4.0f) < 2.0f;
        world->keys[World::KeyUp].held = forward;
        world->keys[World::KeyDown].held = !forward;
        world->keys[World::KeyLeft].held = left;
        world->keys[World::KeyRight].held = !left;
        for (Car* car : world->cars) {
            world->activeCar = car;
            world->applyControls();
        }
        world->simulator->simulate(frame);
        look(t + frame);
    }
    world->updateCars();

    float lowestUp = 1.0f;
    for (Car* car : world->cars)
        lowestUp = std::min(lowestUp, axisOf(car->getChassis(), 1)[1]);
    std::printf("fleet of %d: %ld messages from the engine; lowest chassis up %.3f; deepest in the "
                "ground a wheel %.3f, a chassis or deck %.3f, at most %.0f %% of what the engine "
                "allows\n",
                cars, engine.count(), lowestUp, deepestWheel, deepestBody, 100.0 * mostOfAllowed);
    EXPECT_EQ(engine.count(), 0) << engine.first();
    EXPECT_GT(lowestUp, 0.9f);
    EXPECT_EQ(tooDeep, 0);
}

} // namespace
