#include "app/handSteppedWorld.h"

#include "app/World.h"

World* handSteppedWorld()
{
    auto* world = new World;
    world->initScene();
    world->pause();
    return world;
}
