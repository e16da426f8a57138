#include "tests/reliability/CarRighter.h"

#include "physics/Solid.h"

#include <cmath>
#include <vector>

using namespace scene_test;

namespace {

/// A car whose chassis up axis has less than this vertical part is lying.
constexpr float lyingUp = 0.3f;
/// Throttle that holds the wheels nearly still (1 degree per second) with the
/// drive motors' full torque: spinning wheels turned with the car would tear
/// at their joints.
constexpr float brakingThrottle = 0.001f;
constexpr double brakingTime = 0.5; // seconds
/// Height of the chassis above the ground when dropped, as at start-up.
constexpr float dropHeight = Scene::carDrop;
/// Free spots to drop a righted car: the two starting places and two more,
/// all clear of the ramp and the walls. The first one far enough from the
/// other car is used.
constexpr float spots[][2] = {{32, 10}, {32, 100}, {48, 30}, {14, 110}};
constexpr float clearDistance = 15.0f;

SbVec3f rotate(const SbRotation& r, const SbVec3f& v)
{
    SbVec3f result;
    r.multVec(v, result);
    return result;
}

} // namespace

CarRighter::CarRighter(DemoScene& scene) : scene(scene) {}

void CarRighter::look(double now)
{
    for (int c = 0; c < 2; ++c) {
        Car* car = scene.car(c);
        Watch& w = watches[c];
        const bool lying = axisOf(car->getChassis(), 1)[1] < lyingUp;
        if (!lying) {
            w.lyingSince = -1;
        } else if (w.lyingSince < 0) {
            w.lyingSince = now;
        }
        const bool driven = car == scene.active();
        if (w.phase == Phase::Braking && (driven || !lying)) {
            // The keys took it over (or it fell back on its wheels).
            car->setThrottle(1.0f);
            w.phase = Phase::Driving;
        } else if (w.phase == Phase::Braking && now - w.brakingSince >= brakingTime) {
            right(c);
            car->setThrottle(1.0f);
            car->releaseThrottle();
            w.phase = Phase::Driving;
            w.lyingSince = -1;
            ++count;
        } else if (w.phase == Phase::Driving && lying && !driven &&
                   now - w.lyingSince >= lyingTime) {
            car->setThrottle(brakingThrottle);
            car->driveForward();
            w.phase = Phase::Braking;
            w.brakingSince = now;
        }
    }
}

void CarRighter::right(int c)
{
    Car* car = scene.car(c);
    const SbVec3f centre = positionOf(car->getChassis());
    const SbVec3f other = positionOf(scene.car(1 - c)->getChassis());

    // The least turn that brings the chassis up axis to the vertical; a car
    // exactly on its roof rolls over about its own length.
    const SbVec3f up = axisOf(car->getChassis(), 1);
    SbVec3f axis = up.cross(SbVec3f(0, 1, 0));
    float angle = std::atan2(axis.length(), up[1]);
    if (axis.length() < 1e-4f)
        axis = axisOf(car->getChassis(), 2);
    axis.normalize();
    const SbRotation turn(axis, angle);

    const float* spot = spots[0];
    for (const auto& s : spots) {
        if ((SbVec3f(s[0], other[1], s[1]) - other).length() > clearDistance) {
            spot = s;
            break;
        }
    }
    const SbVec3f place(spot[0], scene.scene->HMap.heightAt(spot[0], spot[1]) + dropHeight,
                        spot[1]);

    // Every part's new pose from where the car lies, before any is moved:
    // the parts fixed to the chassis move with whichever of them is placed.
    std::vector<PhysObject*> parts = car->getBodies();
    parts.push_back(car->getCameraMountBody());
    std::vector<physics::Matrix44> poses;
    for (PhysObject* part : parts) {
        physics::Matrix44 t = part->getSolid()->getTransform();
        for (int column = 0; column < 3; ++column) {
            const SbVec3f a =
                rotate(turn, SbVec3f(t[4 * column], t[4 * column + 1], t[4 * column + 2]));
            for (int row = 0; row < 3; ++row)
                t[4 * column + row] = a[row];
        }
        const SbVec3f p = place + rotate(turn, SbVec3f(t[12], t[13], t[14]) - centre);
        for (int row = 0; row < 3; ++row)
            t[12 + row] = p[row];
        poses.push_back(t);
    }
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i]->getSolid()->setTransform(poses[i]);
    for (PhysObject* part : parts)
        part->getSolid()->setLinearVel({0.0f, 0.0f, 0.0f});
}
