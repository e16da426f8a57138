/*
 * Runs the layer's scene first, then the two raw-ODE scenes, each for the same simulated seconds,
 * and reduces every run to a contact total and final chassis positions. The layer's scene stays
 * alive at its end state while the others run, because both gaps are measured against it.
 */
#include "tools/bench/scenes/SceneComparison.h"

#include "tools/bench/scenes/DemoDrive.h"
#include "tools/bench/scenes/RawOdeDrive.h"

#include "app/World.h"
#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/Solid.h"

#include <algorithm>
#include <cmath>

namespace {

void chassisPosition(const Car* car, double position[3])
{
    // The translation sits in elements 12 to 14 of the transform.
    const physics::Matrix44 t = car->getChassis()->getSolid()->getTransform();
    for (int i = 0; i < 3; ++i)
        position[i] = t[12 + i];
}

double distance(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

} // namespace

SceneComparison SceneComparison::run(double seconds)
{
    SceneComparison result;
    DemoDrive layer(true, true);
    double start[3];
    // Copied out before the run, which moves the car.
    chassisPosition(layer.getWorld()->activeCar, start);
    layer.run(seconds);
    result.layerContacts = layer.getContactTotal();

    const World* world = layer.getWorld();
    // The largest distance between a car's chassis through the layer and in
    // a raw-ODE scene.
    auto gap = [&](const RawOdeDrive& raw) {
        double largest = 0.0;
        // Cars are paired by index, so the world must list at least as many, in the same order.
        // Gaps of 0.2 and 0.5 give 0.5.
        for (int i = 0; i < raw.getScene().getCarCount(); ++i) {
            double a[3], b[3];
            chassisPosition(world->cars[i], a);
            raw.getScene().getChassisPosition(i, b);
            largest = std::max(largest, distance(a, b));
        }
        return largest;
    };
    RawOdeDrive oneBody(true, RawOdeScene::CarBodies::OneBody);
    oneBody.run(seconds);
    result.oneBodyContacts = oneBody.getContactTotal();
    result.oneBodyGap = gap(oneBody);
    RawOdeDrive jointed(true, RawOdeScene::CarBodies::JointedParts);
    jointed.run(seconds);
    result.jointedContacts = jointed.getContactTotal();
    result.jointedGap = gap(jointed);

    double end[3];
    // Straight-line displacement, not path length: a car that circles back to its start scores 0.
    chassisPosition(world->activeCar, end);
    result.activeCarTravel = distance(start, end);
    return result;
}
