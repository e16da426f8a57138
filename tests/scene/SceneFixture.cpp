#include "SceneFixture.h"

#include <Inventor/SbRotation.h>
#include <Inventor/SoDB.h>
#include <Inventor/sensors/SoOneShotSensor.h>

namespace scene_test {

// Worlds and scenes live as long as the process, as in the program.
DemoScene::DemoScene(Scene::Ground ground)
{
    SoDB::init();
    world = keep(new World);
    world->initScene();
    world->stepSensor->unschedule(); // stepped by hand, at the frame interval
    scene = keep(new Scene(world, ground));
    scene->assemble();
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

void setDown(Car* car, const SbRotation& turn, const SbVec3f& at)
{
    const SbVec3f centre = positionOf(car->getChassis());
    std::vector<PhysObject*> parts = car->getBodies();
    parts.push_back(car->getCameraMountBody());
    // Every new pose first: parts fixed to the chassis move with whichever
    // of them is placed.
    std::vector<physics::Matrix44> poses;
    for (const PhysObject* part : parts) {
        physics::Matrix44 t = part->getSolid()->getTransform();
        for (int c = 0; c < 4; ++c) {
            const SbVec3f v(t[4 * c], t[4 * c + 1], t[4 * c + 2]);
            SbVec3f turned;
            turn.multVec(c < 3 ? v : v - centre, turned);
            if (c == 3)
                turned += at;
            for (int row = 0; row < 3; ++row)
                t[4 * c + row] = turned[row];
        }
        poses.push_back(t);
    }
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i]->getSolid()->setTransform(poses[i]);
    for (PhysObject* part : parts) {
        part->getSolid()->setAngularVel({0, 0, 0});
        part->getSolid()->setLinearVel({0, 0, 0});
    }
}

float DemoScene::clearance(const PhysObject* body) const
{
    const SbVec3f p = positionOf(body);
    return p[1] - scene->groundHeightAt(p[0], p[2]);
}

void DemoScene::turnCar(Car* car, float degrees)
{
    const SbVec3f centre = positionOf(car->getChassis());
    const SbRotation turn(SbVec3f(0, 1, 0), degrees * float(M_PI) / 180.0f);
    auto turned = [&turn](const SbVec3f& v) {
        SbVec3f result;
        turn.multVec(v, result);
        return result;
    };
    // Every new pose first: the parts fixed to the chassis move with
    // whichever of them is placed.
    std::vector<PhysObject*> parts = car->getBodies();
    parts.push_back(car->getCameraMountBody());
    std::vector<physics::Matrix44> poses;
    for (PhysObject* part : parts) {
        physics::Matrix44 t = part->getSolid()->getTransform();
        for (int column = 0; column < 3; ++column) {
            const SbVec3f a = turned(SbVec3f(t[4 * column], t[4 * column + 1], t[4 * column + 2]));
            for (int row = 0; row < 3; ++row)
                t[4 * column + row] = a[row];
        }
        const SbVec3f p = centre + turned(SbVec3f(t[12], t[13], t[14]) - centre);
        for (int row = 0; row < 3; ++row)
            t[12 + row] = p[row];
        poses.push_back(t);
    }
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i]->getSolid()->setTransform(poses[i]);
}

} // namespace scene_test
