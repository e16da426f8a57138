#include "app/ProgramOverlay.h"

#include "app/Scene.h"
#include "app/World.h"
#include "app/holdCar.h"
#include "app/keyTable.h"
#include "app/rightCar.h"
#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/PlacedShape.h"
#include "physics/Simulator.h"
#include "physics/Solid.h"
#include "window/Overlay.h"
#include "window/WindowKeys.h"
#include "window/WindowMouse.h"

#include <Inventor/nodes/SoPerspectiveCamera.h>

#include <Inventor/SbMatrix.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

SbVec3f toSb(const physics::Vec3& v)
{
    return SbVec3f(v.x, v.y, v.z);
}

/// What the window's cameras watch of a car: its chassis, the follow
/// camera's mount and target, and how far its shapes reach.
CameraSubject subjectOf(const Car& car)
{
    CameraSubject subject;
    const physics::Matrix44 chassis = car.getChassis()->getSolid()->getTransform();
    subject.centre = SbVec3f(chassis[12], chassis[13], chassis[14]);
    subject.right = SbVec3f(chassis[0], chassis[1], chassis[2]);
    subject.up = SbVec3f(chassis[4], chassis[5], chassis[6]);
    subject.back = SbVec3f(chassis[8], chassis[9], chassis[10]);
    subject.mount = car.getCameraPosition();
    subject.target = car.getCameraTarget();
    for (const PhysObject* body : car.getBodies()) {
        const physics::Solid* solid = body->getSolid();
        for (int i = 0; i < solid->getShapeCount(); ++i) {
            const physics::PlacedShape shape = solid->getPlacedShape(i);
            const SbVec3f at(shape.pose[12], shape.pose[13], shape.pose[14]);
            const float reach = shape.type == physics::ShapeType::Sphere
                                    ? shape.size.x
                                    : toSb(shape.size).length() / 2;
            subject.radius = std::max(subject.radius, (at - subject.centre).length() + reach);
        }
    }
    return subject;
}

/// The key table's keys and what they do, for the panel, a row for the
/// entries that share one: those that command something first, then those
/// that command nothing. The window's own keys follow them.
std::vector<std::string> keyTableHelp()
{
    std::vector<std::string> commanding, idle;
    for (const KeyTableEntry& e : keyTable) {
        std::vector<std::string>& rows = e.helpKeys != nullptr ? commanding : idle;
        const std::string row = std::string(e.panelKeys) + ": " + e.panelEffect;
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    }
    commanding.insert(commanding.end(), idle.begin(), idle.end());
    return WindowKeys::panelLines(commanding);
}
/// In a replay the recording holds the key table's keys.
const char* const replayKeys[] = {
    "the recording drives the cars",
};

} // namespace

ProgramOverlay::ProgramOverlay(World& world, const Scene& scene, bool replay)
    : world(&world), scene(&scene), gauges(std::make_unique<CarGauges>(scene, *world.simulator)),
      overlay(std::make_unique<Overlay>(*world.simulator, *world.root, *world.camera))
{
    overlay->setFigures([this] { return figures(); });
    std::vector<std::string> keys =
        replay ? std::vector<std::string>(std::begin(replayKeys), std::end(replayKeys))
               : keyTableHelp();
    for (const std::string& line : WindowKeys::help(replay))
        keys.push_back(line);
    for (const std::string& line : WindowMouse::help(!replay))
        keys.push_back(line);
    overlay->setKeyHelp(keys);
    CameraRig& cameras = overlay->getCameraRig();
    cameras.setSubject([this](CameraSubject& subject) {
        if (this->world->followedCar == nullptr)
            return false;
        subject = subjectOf(*this->world->followedCar);
        return true;
    });
    cameras.setGroundHeight([this](float x, float z) { return this->scene->groundHeightAt(x, z); });
}

ProgramOverlay::~ProgramOverlay() = default;

void ProgramOverlay::setWorld(World& builtWorld, const Scene& builtScene)
{
    world = &builtWorld;
    scene = &builtScene;
    gauges = std::make_unique<CarGauges>(builtScene, *world->simulator);
    overlay->setScene(*builtWorld.simulator, *builtWorld.root, *builtWorld.camera);
}

SimulationControls ProgramOverlay::controls()
{
    SimulationControls c;
    c.setPaused = [this](bool paused) {
        if (paused)
            world->pause();
        else
            world->resume();
    };
    c.stepOnce = [this](float seconds) { world->advance(seconds); };
    c.setPace = [this](float pace) {
        world->pace = std::clamp(pace, World::slowestPace, World::fastestPace);
        return world->pace;
    };
    c.rightActiveCar = [this] { ::rightActiveCar(*scene, *world); };
    c.restart = [this] { world->restart(); };
    c.grab = [this](const SoPath& path, const SbVec3f& point) {
        const physics::Solid* body = carBodyOn(*world, path);
        if (body == nullptr)
            return false;
        // The picked point in the body's own coordinates.
        SbMatrix pose;
        const physics::Matrix44 t = body->getTransform();
        for (int k = 0; k < 16; ++k)
            pose[k / 4][k % 4] = t[k];
        SbVec3f own;
        pose.inverse().multVecMatrix(point, own);
        return holdCar(*world, *body, physics::Vec3{own[0], own[1], own[2]});
    };
    c.moveGrab = [this](const SbVec3f& target) {
        world->simulator->setHoldTarget(physics::Vec3{target[0], target[1], target[2]});
    };
    c.release = [this] { world->simulator->releaseHold(); };
    return c;
}

PanelFigures ProgramOverlay::figures() const
{
    PanelFigures f;
    f.carCount = static_cast<int>(world->cars.size());
    f.simulatedTime = world->simulator->getSimulatedTime();
    f.pace = world->pace;
    const auto active = std::find(world->cars.begin(), world->cars.end(), world->activeCar);
    if (world->activeCar == nullptr || active == world->cars.end())
        return f;
    f.activeCar = static_cast<int>(active - world->cars.begin());
    const CarGauges::Reading r = gauges->read(*world->activeCar);
    f.speed = r.speed;
    f.steering = static_cast<float>(r.steer);
    f.throttle = r.throttle;
    f.roll = r.roll;
    f.pitch = r.pitch;
    f.wheelsDown = r.wheelsDown;
    f.wheelCount = Car::CornerCount;
    for (Car::Corner corner : Car::corners)
        f.wheelLoads[corner] = r.load[corner];
    return f;
}
