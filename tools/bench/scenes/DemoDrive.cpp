#include "tools/bench/scenes/DemoDrive.h"

#include "app/Scene.h"
#include "app/World.h"
#include "physics/Simulator.h"

DemoDrive::DemoDrive(bool driving, bool pictures) : PatternDrive(driving), pictures(pictures)
{
    scene->assemble();
}

void DemoDrive::advance()
{
    if (pictures) {
        world->advance(frameInterval);
    } else {
        world->applyControls();
        world->simulator->simulate(frameInterval);
    }
}
