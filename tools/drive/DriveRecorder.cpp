#include "tools/drive/DriveRecorder.h"

#include "app/Scene.h"
#include "app/World.h"
#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/GearedMotor.h"
#include "physics/Solid.h"

#include <Inventor/sensors/SoOneShotSensor.h>

#include <cmath>

namespace {

DriveRecord::CarState stateOf(const Car* car, double time)
{
    const physics::Solid* chassis = car->getChassis()->getSolid();
    const physics::Matrix44 t = chassis->getTransform();
    const physics::Vec3 v = chassis->getLinearVel();

    DriveRecord::CarState s;
    s.time = time;
    s.x = t[12];
    s.y = t[13];
    s.z = t[14];
    // The car faces its chassis's local -Z; elements 8 and 10 are the world
    // x and z of the local +Z axis.
    s.heading = static_cast<float>(std::atan2(t[8], t[10]) * 180.0 / M_PI);
    s.speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    s.steer = car->getSteerAngle();
    s.throttle = car->getDriveMotors().empty() ? 0.0f : car->getDriveMotors()[0]->getThrottle();
    return s;
}

} // namespace

// The World and its scene live as long as the process, as in the program.
DriveRecorder::DriveRecorder()
{
    world = new World;
    world->initScene();
    // Stepped here at the frame interval, not by the wall clock.
    world->stepSensor->unschedule();
    scene = new Scene(world);
    scene->assemble();
}

bool DriveRecorder::run(const DriveScript& script, double frameInterval, const FrameHook& hook)
{
    dt = frameInterval;
    frame = 0;
    record = DriveRecord(static_cast<int>(world->cars.size()), dt);
    recordFrame();
    for (const DriveScript::Step& step : script.getSteps()) {
        record.addStepStart(step.text);
        if (step.tab) {
            // Held at one step, released at the next: the release switches.
            holdOnly({World::KeyTab});
            if (!advance(hook))
                return false;
            holdOnly({});
            if (!advance(hook))
                return false;
            continue;
        }
        holdOnly(step.keys);
        const long frames = DriveScript::framesOf(step, dt);
        for (long i = 0; i < frames; ++i) {
            if (!advance(hook))
                return false;
        }
    }
    holdOnly({});
    return true;
}

void DriveRecorder::holdOnly(const std::vector<World::KeyEntry>& keys)
{
    for (KeyState& k : world->keys)
        k.held = false;
    for (World::KeyEntry k : keys)
        world->keys[k].held = true;
}

bool DriveRecorder::advance(const FrameHook& hook)
{
    world->advance(static_cast<float>(dt));
    ++frame;
    recordFrame();
    return !hook || hook(frame);
}

void DriveRecorder::recordFrame()
{
    std::vector<DriveRecord::CarState> states;
    int active = -1;
    for (size_t i = 0; i < world->cars.size(); ++i) {
        states.push_back(stateOf(world->cars[i], frame * dt));
        if (world->cars[i] == world->activeCar)
            active = static_cast<int>(i);
    }
    record.addFrame(states, active);
}
