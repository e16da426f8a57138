#include "app/World.h"

#include "app/WorldSettings.h"
#include "app/keyTable.h"
#include "objects/Car.h"
#include "physics/Simulator.h"

#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoOneShotSensor.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

namespace {

/// Set while TAB is seen held at a step; the switch happens at the first
/// step that sees it released. One for the whole program.
bool tabLatch = false;

} // namespace

World::World()
    : simulator(nullptr), root(nullptr), environment(nullptr), light(nullptr), camera(nullptr),
      cameraHeight(0.0f), cameraMountHeight(0.0f), keyCallback(nullptr), followedCar(nullptr),
      activeCar(nullptr), stepSensor(nullptr), lastTimeTick(SbTime::zero()), keys()
{
}

void World::initScene()
{
    const WorldSettings settings;
    simulator = physics::createSimulator();
    settings.setUp(*simulator);
    simulator->setupContactGroups(0, cameraMountGroup, false);

    root = new SoSeparator;
    root->ref();

    camera = new SoPerspectiveCamera;
    camera->nearDistance = 4.0f;
    camera->farDistance = 4096.0f;
    camera->heightAngle = 0.785398f;
    cameraHeight = settings.cameraHeight;
    cameraMountHeight = settings.cameraMountHeight;
    root->addChild(camera);

    environment = new SoEnvironment;
    environment->ambientIntensity = 0.5f;
    root->addChild(environment);

    light = new SoDirectionalLight;
    light->direction.setValue(0.35f, -1.0f, 0.25f);
    light->intensity = 1.0f;
    root->addChild(light);

    lastTimeTick = SbTime::zero();
    stepSensor = new SoOneShotSensor(stepSensorCallback, this);
    stepSensor->schedule();

    for (int i = 0; i < KeyCount; ++i) {
        keys[i].key = keyTable[i].key;
    }

    // First child, so that key events reach it before anything else.
    keyCallback = new SoEventCallback;
    keyCallback->addEventCallback(SoKeyboardEvent::getClassTypeId(), keyEventCallback, this);
    root->insertChild(keyCallback, 0);

    followedCar = nullptr;
    activeCar = nullptr;
}

void World::stepSensorCallback(void* data, SoSensor* sensor)
{
    static_cast<World*>(data)->step(sensor);
}

void World::step(SoSensor* sensor)
{
    SbTime now = SbTime::getTimeOfDay();
    if (lastTimeTick == SbTime::zero()) {
        lastTimeTick = now;
        sensor->schedule();
        return;
    }
    SbTime dt = now - lastTimeTick;
    lastTimeTick = now;
    // A stall is not simulated: this firing only starts the clock again.
    if (dt.getValue() > maxInterval) {
        if (stalled) {
            stalled(dt.getValue());
        }
        sensor->schedule();
        return;
    }
    advance(static_cast<float>(dt.getValue() * pace));
    sensor->schedule();
}

void World::advance(float dt)
{
    if (beforeAdvance) {
        beforeAdvance(dt);
    }
    applyControls();
    simulator->simulate(dt);
    updateCars();
    followCamera();
    if (afterAdvance) {
        afterAdvance();
    }
}

void World::pause()
{
    stepSensor->unschedule();
}

void World::resume()
{
    if (!isPaused()) {
        return;
    }
    lastTimeTick = SbTime::zero();
    stepSensor->schedule();
}

bool World::isPaused() const
{
    return !stepSensor->isScheduled();
}

WorldSnapshot World::snapshot() const
{
    WorldSnapshot s;
    s.simulator = simulator->saveState();
    for (const Car* car : cars)
        s.steerAngles.push_back(car->getSteerAngle());
    auto placeOf = [this](const Car* car) {
        const auto at = std::find(cars.begin(), cars.end(), car);
        return at == cars.end() ? -1 : static_cast<int>(at - cars.begin());
    };
    s.followedCar = placeOf(followedCar);
    s.activeCar = placeOf(activeCar);
    s.tabLatch = tabLatch;
    for (int k = 0; k < KeyCount; ++k)
        if (keys[k].held)
            s.keysHeld = static_cast<std::uint16_t>(s.keysHeld | 1u << k);
    return s;
}

void World::restore(const WorldSnapshot& s)
{
    assert(s.steerAngles.size() == cars.size());
    // The cars' own counts first, sending nothing: the motors' commands come
    // back with the simulator's state.
    for (size_t i = 0; i < cars.size() && i < s.steerAngles.size(); ++i)
        cars[i]->restoreSteerAngle(s.steerAngles[i]);
    simulator->restoreState(s.simulator);
    auto carAt = [this](int place) {
        return place >= 0 && static_cast<size_t>(place) < cars.size() ? cars[place] : nullptr;
    };
    followedCar = carAt(s.followedCar);
    activeCar = carAt(s.activeCar);
    tabLatch = s.tabLatch;
    for (int k = 0; k < KeyCount; ++k)
        keys[k].held = (s.keysHeld & 1u << k) != 0;
    updateCars();
    followCamera();
}

void World::saveStartState()
{
    startState = snapshot();
    // Released, whatever they are now: TAB's latch is the program's, and a
    // world built while TAB was held (a rebuild at F5) must not switch cars
    // at its first step.
    startState.tabLatch = false;
    startState.keysHeld = 0;
    hasStartState = true;
}

void World::restart()
{
    if (hasStartState)
        restore(startState);
}

void World::takeWatchersOf(World& old)
{
    beforeAdvance = std::move(old.beforeAdvance);
    afterAdvance = std::move(old.afterAdvance);
    stalled = std::move(old.stalled);
    old.beforeAdvance = nullptr;
    old.afterAdvance = nullptr;
    old.stalled = nullptr;
}

void World::keyEventCallback(void* data, SoEventCallback* node)
{
    static_cast<World*>(data)->handleKeyEvent(node);
}

void World::handleKeyEvent(SoEventCallback* node)
{
    const SoEvent* event = node->getEvent();
    for (KeyState& entry : keys) {
        auto key = static_cast<SoKeyboardEvent::Key>(entry.key);
        if (SoKeyboardEvent::isKeyPressEvent(event, key)) {
            entry.held = true;
        }
        if (SoKeyboardEvent::isKeyReleaseEvent(event, key)) {
            entry.held = false;
        }
    }
    node->setHandled();
}

void World::applyControls()
{
    if (keys[quitEntry].held) {
        std::exit(0);
    }

    // TAB switches on its release, once however long it was held.
    if (keys[KeyTab].held) {
        tabLatch = true;
    } else if (tabLatch) {
        tabLatch = false;
        switchCar();
    }

    if (activeCar == nullptr) {
        return;
    }
    const bool up = keys[KeyUp].held;
    const bool down = keys[KeyDown].held;
    const bool left = keys[KeyLeft].held;
    const bool right = keys[KeyRight].held;
    if (left) {
        activeCar->steerLeft();
    }
    if (right) {
        activeCar->steerRight();
    }
    if (up) {
        activeCar->driveForward();
    }
    if (down) {
        activeCar->driveBackward();
    }
    if (!up && !down) {
        activeCar->releaseThrottle();
    }
    if (!left && !right) {
        activeCar->straightenSteering();
    }
}

// The camera and the keys move to the car after the followed one, from the
// last back to the first. A followed car that is not in the list stays.
void World::switchCar()
{
    if (cars.empty()) {
        return;
    }
    if (cars.back() == followedCar) {
        followedCar = cars.front();
    } else {
        for (size_t i = 0; i + 1 < cars.size(); ++i) {
            if (cars[i] == followedCar) {
                followedCar = cars[i + 1];
                break;
            }
        }
    }
    activeCar = followedCar;
}

void World::addCar(Car* car)
{
    cars.push_back(car);
}

void World::updateCars()
{
    for (Car* car : cars) {
        car->update();
    }
}

void World::followCamera()
{
    if (followedCar == nullptr) {
        return;
    }
    camera->position.setValue(followedCar->getCameraPosition());
    camera->pointAt(followedCar->getCameraTarget());
}
