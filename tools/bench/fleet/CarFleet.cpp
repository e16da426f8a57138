#include "tools/bench/fleet/CarFleet.h"

#include "app/Scene.h"
#include "app/World.h"
#include "physics/Simulator.h"
#include "vehicle/buildCar.h"

#include <cassert>
#include <vector>

namespace {

// The grid: 6 across by 11 along over the 64 x 128 terrain leaves about 3
// units between neighbours (a car is 7.5 wide and 8.25 long). Driving the
// pattern from where they dropped, no two of the 64 cars' footprints met in
// the first 2 simulated seconds, 4 pairs did by the third. Cars that touch
// share one island of the solver, which costs them several times as much.
constexpr int columns = 6;
constexpr int rows = 11;
constexpr float carHalfWidth = 3.75f;
constexpr float carHalfLength = 4.2f;

struct Place {
    float x, z;
};

/// The grid's places over the scene's terrain, less those where a car would
/// stand over the ramp.
std::vector<Place> places(const Scene& scene)
{
    const float sizeX = scene.HMap.getSizeX();
    const float sizeZ = scene.HMap.getSizeZ();
    const SbBox3f ramp = scene.getRamp()->bounds();
    std::vector<Place> result;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const Place p{(column + 0.5f) * sizeX / columns, (row + 0.5f) * sizeZ / rows};
            const bool onRamp =
                p.x > ramp.getMin()[0] - carHalfWidth && p.x < ramp.getMax()[0] + carHalfWidth &&
                p.z > ramp.getMin()[2] - carHalfLength && p.z < ramp.getMax()[2] + carHalfLength;
            if (!onRamp)
                result.push_back(p);
        }
    }
    return result;
}

} // namespace

CarFleet::CarFleet(int cars) : PatternDrive(true), carCount(cars)
{
    scene->buildGround();
    scene->buildRamp();
    const std::vector<Place> grid = places(*scene);
    assert(cars > 0 && cars <= static_cast<int>(grid.size()));
    for (int i = 0; i < cars; ++i) {
        // Spread over the whole grid, so that few cars meet the same mix of
        // slopes as many.
        const Place& p = grid[static_cast<size_t>(i) * grid.size() / cars];
        buildCar(world, p.x, p.z, scene->HMap.heightAt(p.x, p.z) + Scene::carDrop,
                 Scene::wheelRadius);
    }
    world->followedCar = world->cars.back();
    world->activeCar = world->cars.back();
    scene->placeFirstCamera();
}

void CarFleet::advance()
{
    // The World's own controls, given each car in turn as the active one.
    Car* const active = world->activeCar;
    for (Car* car : world->cars) {
        world->activeCar = car;
        world->applyControls();
    }
    world->activeCar = active;
    world->simulator->simulate(frameInterval);
    world->updateCars();
    world->followCamera();
}
