#include "tools/bench/scenes/WorldRelease.h"

#include "app/Scene.h"
#include "app/World.h"
#include "physics/Simulator.h"

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoOneShotSensor.h>

void releaseWorld(World* world, Scene* scene)
{
    // The engine's mesh reads the terrain's arrays in place, so the
    // simulator goes before the scene that holds the terrain.
    if (world != nullptr)
        delete world->simulator;
    delete scene;
    if (world == nullptr)
        return;
    delete world->stepSensor;
    world->root->unref();
    delete world;
}
