#include "tools/bench/scenes/DemoDrive.h"

#include "tools/bench/scenes/DrivePattern.h"
#include "tools/bench/scenes/WorldRelease.h"

#include "app/Scene.h"
#include "app/World.h"
#include "app/handSteppedWorld.h"
#include "physics/Simulator.h"

#include <cmath>

DemoDrive::DemoDrive(bool driving, bool pictures) : driving(driving), pictures(pictures)
{
    // Stepped here frame by frame, not by the wall clock.
    world = handSteppedWorld();
    scene = new Scene(world);
    scene->assemble();
}

DemoDrive::~DemoDrive()
{
    releaseWorld(world, scene);
}

void DemoDrive::frame()
{
    const DrivePattern::Keys keys = driving ? DrivePattern::at(getTime()) : DrivePattern::Keys();
    world->keys[World::KeyUp].held = keys.up;
    world->keys[World::KeyDown].held = keys.down;
    world->keys[World::KeyLeft].held = keys.left;
    world->keys[World::KeyRight].held = keys.right;
    const long steps = getStepCount();
    if (pictures) {
        world->advance(frameInterval);
    } else {
        world->applyControls();
        world->simulator->simulate(frameInterval);
    }
    // A frame is shorter than an internal step, so it takes one step at most.
    if (getStepCount() != steps)
        contactTotal += world->simulator->getContactCount();
    ++frames;
}

void DemoDrive::run(double seconds)
{
    const long count = std::lround(seconds / frameInterval);
    for (long i = 0; i < count; ++i)
        frame();
}

long DemoDrive::getStepCount() const
{
    return world->simulator->getStepCount();
}
