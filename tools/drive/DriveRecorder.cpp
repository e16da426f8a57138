#include "tools/drive/DriveRecorder.h"

#include "tools/drive/GroundDistance.h"

#include "app/Scene.h"
#include "app/World.h"
#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/GearedMotor.h"
#include "physics/Solid.h"

#include <Inventor/sensors/SoOneShotSensor.h>

#include <algorithm>
#include <cmath>

namespace {

/// A wheel whose surface is within this of the ground touches it: a
/// resting wheel sits a thousandth into the ground, one rolling over the
/// terrain's creases a few hundredths, and one that has left the ground is
/// soon further off than this.
constexpr float touchGap = 0.05f;

constexpr double degreesPerRadian = 180.0 / M_PI;

} // namespace

// The World and its scene live as long as the process, as in the program.
DriveRecorder::DriveRecorder(Scene::Ground groundKind)
{
    world = new World;
    world->initScene();
    // Stepped here at the frame interval, not by the wall clock.
    world->stepSensor->unschedule();
    scene = new Scene(world, groundKind);
    scene->assemble();
    ground = std::make_unique<GroundDistance>(*scene);
}

DriveRecorder::~DriveRecorder() = default;

CarState DriveRecorder::stateOf(const Car* car, double time) const
{
    const physics::Solid* chassis = car->getChassis()->getSolid();
    const physics::Matrix44 t = chassis->getTransform();
    const physics::Vec3 v = chassis->getLinearVel();

    CarState s;
    s.time = time;
    s.x = t[12];
    s.y = t[13];
    s.z = t[14];
    // Elements 0 to 2, 4 to 6 and 8 to 10 are the world directions of the
    // chassis's local x (its right), y (its up) and z (its back): the car
    // faces its local -Z.
    s.heading = static_cast<float>(std::atan2(t[8], t[10]) * degreesPerRadian);
    s.pitch = static_cast<float>(std::asin(std::clamp(-t[9], -1.0f, 1.0f)) * degreesPerRadian);
    s.roll = static_cast<float>(std::atan2(-t[1], t[5]) * degreesPerRadian);
    s.speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    s.steer = car->getSteerAngle();
    s.throttle = car->getDriveMotors().empty() ? 0.0f : car->getDriveMotors()[0]->getThrottle();
    s.wheelsDown = wheelsDown(car);
    return s;
}

int DriveRecorder::wheelsDown(const Car* car) const
{
    const float reach = Scene::wheelRadius + touchGap;
    int down = 0;
    for (Car::Corner corner : Car::corners) {
        const physics::Matrix44 t = car->getWheel(corner)->getSolid()->getTransform();
        down += ground->to(SbVec3f(t[12], t[13], t[14]), reach) < reach;
    }
    return down;
}

bool DriveRecorder::run(const DriveScript& script, double frameInterval, const Listener& listener)
{
    dt = frameInterval;
    frame = 0;
    if (!report(listener))
        return false;
    const std::vector<DriveScript::Step>& steps = script.getSteps();
    const std::vector<long> first = script.firstFrames(dt);
    for (size_t i = 0; i < steps.size(); ++i) {
        const DriveScript::Step& step = steps[i];
        if (listener.stepStarts)
            listener.stepStarts(step);
        for (long f = first[i]; f < first[i + 1]; ++f) {
            // A tab holds TAB for its first frame and is released at the
            // next: the release switches.
            if (f == first[i])
                holdOnly(step.tab ? std::vector<World::KeyEntry>{World::KeyTab} : step.keys);
            else if (step.tab && f == first[i] + 1)
                holdOnly({});
            if (!advance(listener))
                return false;
        }
    }
    holdOnly({});
    return true;
}

void DriveRecorder::holdOnly(const std::vector<World::KeyEntry>& keys)
{
    // Released first, so that no key carries over from the step before; an empty list releases
    // them all.
    for (KeyState& k : world->keys)
        k.held = false;
    for (World::KeyEntry k : keys)
        world->keys[k].held = true;
}

bool DriveRecorder::advance(const Listener& listener)
{
    world->advance(static_cast<float>(dt));
    ++frame;
    return report(listener);
}

bool DriveRecorder::report(const Listener& listener)
{
    states.clear();
    int active = -1;
    for (size_t i = 0; i < world->cars.size(); ++i) {
        // Multiplied rather than summed, so that rounding does not build up over a long drive.
        states.push_back(stateOf(world->cars[i], frame * dt));
        if (world->cars[i] == world->activeCar)
            active = static_cast<int>(i);
    }
    return !listener.frame || listener.frame(frame, states, active);
}
