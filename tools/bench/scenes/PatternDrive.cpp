#include "tools/bench/scenes/PatternDrive.h"

#include "tools/bench/scenes/DrivePattern.h"
#include "tools/bench/scenes/WorldRelease.h"

#include "app/Scene.h"
#include "app/World.h"
#include "app/handSteppedWorld.h"
#include "physics/Simulator.h"

#include <cmath>

PatternDrive::PatternDrive(bool driving)
    : world(handSteppedWorld()), scene(new Scene(world)), driving(driving)
{
}

PatternDrive::~PatternDrive()
{
    releaseWorld(world, scene);
}

void PatternDrive::frame()
{
    const DrivePattern::Keys keys = driving ? DrivePattern::at(getTime()) : DrivePattern::Keys();
    world->keys[World::KeyUp].held = keys.up;
    world->keys[World::KeyDown].held = keys.down;
    world->keys[World::KeyLeft].held = keys.left;
    world->keys[World::KeyRight].held = keys.right;
    const long steps = getStepCount();
    advance();
    if (getStepCount() != steps)
        contactTotal += world->simulator->getContactCount();
    ++frames;
}

void PatternDrive::run(double seconds)
{
    const long count = std::lround(seconds / frameInterval);
    for (long i = 0; i < count; ++i)
        frame();
}

long PatternDrive::getStepCount() const
{
    return world->simulator->getStepCount();
}
