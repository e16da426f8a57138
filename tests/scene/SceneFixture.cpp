#include "SceneFixture.h"
#include "app/handSteppedWorld.h"

#include <Inventor/SbRotation.h>
#include <Inventor/SoDB.h>

namespace scene_test {

// Worlds and scenes live as long as the process, as in the program.
DemoScene::DemoScene(Scene::Ground ground, const CarDescription& description)
{
    SoDB::init();
    world = keep(handSteppedWorld()); // stepped at the frame interval
    scene = keep(new Scene(world, ground, description));
    scene->assemble();
}

DemoScene DemoScene::groundOnly(Scene::Ground ground, Ramp ramp)
{
    SoDB::init();
    World* world = keep(handSteppedWorld());
    Scene* scene = keep(new Scene(world, ground));
    scene->buildGround();
    if (ramp == Ramp::With)
        scene->buildRamp();
    return DemoScene(world, scene);
}

void DemoScene::releaseAll()
{
    for (KeyState& k : world->keys)
        k.held = false;
}

void DemoScene::hold(std::initializer_list<World::KeyEntry> keys, float seconds,
                     const std::function<void()>& check)
{
    releaseAll();
    for (World::KeyEntry k : keys)
        world->keys[k].held = true;
    const int frames = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < frames; ++i) {
        world->advance(frame);
        if (check)
            check();
    }
}

float DemoScene::clearance(const PhysObject* body) const
{
    const SbVec3f p = positionOf(body);
    return p[1] - scene->groundHeightAt(p[0], p[2]);
}

void DemoScene::turnCar(Car* car, float degrees)
{
    car->setDown(SbRotation(SbVec3f(0, 1, 0), degrees * float(M_PI) / 180.0f),
                 positionOf(car->getChassis()));
}

} // namespace scene_test
