#include "tests/reliability/CarRighter.h"

#include "app/rightCar.h"

using namespace scene_test;

namespace {

/// A car whose chassis up axis has less than this vertical part is lying.
constexpr float lyingUp = 0.3f;

} // namespace

CarRighter::CarRighter(DemoScene& scene) : scene(scene) {}

void CarRighter::look(double now)
{
    for (int c = 0; c < 2; ++c) {
        Car* car = scene.car(c);
        if (axisOf(car->getChassis(), 1)[1] >= lyingUp) {
            lyingSince[c] = -1;
        } else if (lyingSince[c] < 0) {
            lyingSince[c] = now;
        } else if (car != scene.active() && now - lyingSince[c] >= lyingTime) {
            rightCar(*scene.scene, scene.world->cars, *car);
            lyingSince[c] = -1;
            ++count;
        }
    }
}
