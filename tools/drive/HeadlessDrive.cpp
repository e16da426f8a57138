#include "tools/drive/HeadlessDrive.h"

#include "app/CarGauges.h"
#include "app/CarTuning.h"
#include "app/ProgramWorld.h"
#include "app/Scene.h"
#include "app/World.h"
#include "app/rightCar.h"

// The World and its scene live as long as the process, as in the program.
HeadlessDrive::HeadlessDrive(Scene::Ground groundKind, const CarDescription& description)
    : program(new ProgramWorld(groundKind, description))
{
    // Stepped here at the frame interval, not by the wall clock; so is a
    // world built again, as the one before was.
    program->world().pause();
    gauges = std::make_unique<CarGauges>(program->scene(), *program->world().simulator);
    program->whenRebuilt([this] {
        gauges = std::make_unique<CarGauges>(program->scene(), *program->world().simulator);
    });
}

HeadlessDrive::~HeadlessDrive() = default;

World* HeadlessDrive::getWorld() const
{
    return &program->world();
}

const Scene& HeadlessDrive::getScene() const
{
    return program->scene();
}

Scene& HeadlessDrive::getScene()
{
    return program->scene();
}

CarTuning& HeadlessDrive::getTuning()
{
    return program->tuning();
}

CarState HeadlessDrive::stateOf(const Car* car, double time) const
{
    CarState s;
    static_cast<CarGauges::Reading&>(s) = gauges->read(*car);
    s.time = time;
    return s;
}

void HeadlessDrive::rightActiveCar()
{
    ::rightActiveCar(program->scene(), program->world());
}

bool HeadlessDrive::run(const DriveScript& script, double frameInterval, const Listener& listener)
{
    dt = frameInterval;
    frame = 0;
    if (!report(listener))
        return false;
    const std::vector<DriveScript::Step>& steps = script.getSteps();
    const std::vector<long> first = script.firstFrames(dt);
    for (size_t i = 0; i < steps.size(); ++i) {
        const DriveScript::Step& step = steps[i];
        if (listener.stepStarts)
            listener.stepStarts(step);
        if (step.upright) {
            rightActiveCar();
            continue;
        }
        if (step.restart) {
            // The restarted scene is frame 0 again, as the built one was.
            program->restart();
            frame = 0;
            if (!report(listener))
                return false;
            continue;
        }
        for (long f = first[i]; f < first[i + 1]; ++f) {
            // A tab holds TAB for its first frame and is released at the
            // next: the release switches.
            if (f == first[i])
                holdOnly(step.tab ? std::vector<World::KeyEntry>{World::KeyTab} : step.keys);
            else if (step.tab && f == first[i] + 1)
                holdOnly({});
            if (!advance(listener))
                return false;
        }
    }
    holdOnly({});
    return true;
}

void HeadlessDrive::holdOnly(const std::vector<World::KeyEntry>& keys)
{
    World& world = program->world();
    for (KeyState& k : world.keys)
        k.held = false;
    for (World::KeyEntry k : keys)
        world.keys[k].held = true;
}

bool HeadlessDrive::advance(const Listener& listener)
{
    program->world().advance(static_cast<float>(dt));
    ++frame;
    return report(listener);
}

bool HeadlessDrive::report(const Listener& listener)
{
    const World& world = program->world();
    states.clear();
    int active = -1;
    for (size_t i = 0; i < world.cars.size(); ++i) {
        states.push_back(stateOf(world.cars[i], frame * dt));
        if (world.cars[i] == world.activeCar)
            active = static_cast<int>(i);
    }
    return !listener.frame || listener.frame(frame, states, active);
}
