// The benchmark cases of the demo's scene: the two-car scene as the window
// steps it, and through the physics layer alone in turn with the same scene
// written directly on ODE; many cars; one frame of the window's work;
// start-up.
//
// Cases that simulate take one simulated second per iteration, so their time
// is the cost of a simulated second. Every iteration is one second of a
// fixed window of a fresh scene's life: the scene is built and its cars
// drop onto the ground untimed, a few seconds are timed, then a new scene
// is built. Their iteration counts are whole windows, so every run and every
// repetition measures the same seconds of the same drive, and the cars never
// live long enough to wander into walls or into each other.

#include "tools/bench/StartupFloor.h"
#include "tools/bench/ThreadCpuClock.h"
#include "tools/bench/fleet/CarFleet.h"
#include "tools/bench/scenes/DemoDrive.h"
#include "tools/bench/scenes/PatternDrive.h"
#include "tools/bench/scenes/RawOdeDrive.h"
#include "tools/bench/scenes/SharedTerrain.h"
#include "tools/bench/scenes/WorldRelease.h"
#include "tools/support/OdeMessages.h"

#include "app/CarDescriptionReader.h"
#include "app/CarDescriptionText.h"
#include "app/Scene.h"
#include "app/World.h"
#include "app/handSteppedWorld.h"
#include "app/holdCar.h"
#include "objects/Car.h"
#include "objects/PhysObject.h"
#include "physics/Simulator.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

namespace {

// Untimed start of every scene: the cars start 3 above the ground and stop
// bouncing within about a second.
constexpr double settleSeconds = 1.0;
// Timed seconds of a two-car scene: two cycles of the drive pattern. A
// repetition takes two windows.
constexpr int twoCarWindow = 8;
constexpr int twoCarIterations = 2 * twoCarWindow;
// Timed seconds of a fleet: on the full grid, cars began to touch their
// neighbours after about 2.5 simulated seconds of the pattern. A repetition
// takes windows of 32 cars in all (one window from 32 cars up), so that
// small fleets are timed about as long as large ones.
constexpr int fleetWindow = 2;
constexpr int fleetCarWindows = 32;
constexpr int fleetIterations(int cars)
{
    return fleetWindow * (cars < fleetCarWindows ? fleetCarWindows / cars : 1);
}
// Frames of the frame case: two windows of the two-car scene.
constexpr long frameWindow = twoCarWindow * 60;
constexpr long frameIterations = 2 * frameWindow;

/// Runs the case's iterations in windows of the given length: before each
/// window, untimed, renew() takes the last window's scenes apart and builds
/// fresh ones that settle; then iteration(left) runs each iteration, left
/// the window's iterations still to come, this one included.
template <typename Renew, typename Iteration>
void inWindows(benchmark::State& state, long window, Renew renew, Iteration iteration)
{
    long left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            renew();
            left = window;
            state.ResumeTiming();
        }
        iteration(left);
        --left;
    }
}

using MakeDrive = std::function<std::unique_ptr<PatternDrive>()>;

/// Takes drive apart, puts a new one from make in its place and lets its
/// cars settle.
void renew(std::unique_ptr<PatternDrive>& drive, const MakeDrive& make)
{
    drive.reset();
    drive = make();
    drive->run(settleSeconds);
}

/// Runs the case's iterations as seconds of windows of fresh scenes made by
/// make; reports simulated seconds per CPU second as "x real time" and
/// contacts per step. Returns the CPU seconds of the timed seconds.
double runWindows(benchmark::State& state, const MakeDrive& make, int windowSeconds)
{
    std::unique_ptr<PatternDrive> drive;
    long steps = 0;
    long contacts = 0;
    double cpuSeconds = 0.0;
    inWindows(
        state, windowSeconds, [&] { renew(drive, make); },
        [&](long) {
            const long steps0 = drive->getStepCount();
            const long contacts0 = drive->getContactTotal();
            const double start = threadCpuSeconds();
            drive->run(1.0);
            cpuSeconds += threadCpuSeconds() - start;
            steps += drive->getStepCount() - steps0;
            contacts += drive->getContactTotal() - contacts0;
        });
    // Plain numbers: Google Benchmark's rates print as "63.2/s" and its
    // inverted rates in seconds.
    state.counters["x real time"] =
        cpuSeconds > 0.0 ? static_cast<double>(state.iterations()) / cpuSeconds : 0.0;
    state.counters["contacts/step"] = steps > 0 ? static_cast<double>(contacts) / steps : 0.0;
    return cpuSeconds;
}

/// The window's work without drawing: controls, physics, pictures, camera.
void DemoScene(benchmark::State& state, bool driving)
{
    runWindows(
        state, [driving] { return std::make_unique<DemoDrive>(driving, true); }, twoCarWindow);
}
BENCHMARK_CAPTURE(DemoScene, standing, false)
    ->Iterations(twoCarIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DemoScene, driving, true)
    ->Iterations(twoCarIterations)
    ->Unit(benchmark::kMillisecond);

/// The same scene through the layer (controls and physics only, no
/// pictures) and written directly on ODE in both ways (cars of jointed parts,
/// cars of one body), a simulated second of each in turn per iteration, so
/// that all meet the same load of the machine: on a shared machine two cases
/// timed apart differed by up to 7% though they do the same work. Reports
/// each one's CPU time per simulated second and the layer's against each.
void LayerAndRawOde(benchmark::State& state, bool driving)
{
    std::unique_ptr<DemoDrive> layer;
    std::unique_ptr<RawOdeDrive> jointed;
    std::unique_ptr<RawOdeDrive> oneBody;
    double layerSeconds = 0.0;
    double jointedSeconds = 0.0;
    double oneBodySeconds = 0.0;
    auto renewAll = [&] {
        layer.reset();
        jointed.reset();
        oneBody.reset();
        layer = std::make_unique<DemoDrive>(driving, false);
        jointed = std::make_unique<RawOdeDrive>(driving, RawOdeScene::CarBodies::JointedParts);
        oneBody = std::make_unique<RawOdeDrive>(driving, RawOdeScene::CarBodies::OneBody);
        layer->run(settleSeconds);
        jointed->run(settleSeconds);
        oneBody->run(settleSeconds);
    };
    inWindows(state, twoCarWindow, renewAll, [&](long) {
        const double start = threadCpuSeconds();
        layer->run(1.0);
        const double afterLayer = threadCpuSeconds();
        jointed->run(1.0);
        const double afterJointed = threadCpuSeconds();
        oneBody->run(1.0);
        layerSeconds += afterLayer - start;
        jointedSeconds += afterJointed - afterLayer;
        oneBodySeconds += threadCpuSeconds() - afterJointed;
    });
    const double seconds = static_cast<double>(state.iterations());
    state.counters["layer ms"] = 1e3 * layerSeconds / seconds;
    state.counters["jointed ms"] = 1e3 * jointedSeconds / seconds;
    state.counters["one-body ms"] = 1e3 * oneBodySeconds / seconds;
    state.counters["layer/jointed"] = jointedSeconds > 0.0 ? layerSeconds / jointedSeconds : 0.0;
    state.counters["layer/one-body"] = oneBodySeconds > 0.0 ? layerSeconds / oneBodySeconds : 0.0;
}
BENCHMARK_CAPTURE(LayerAndRawOde, standing, false)
    ->Iterations(twoCarIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayerAndRawOde, driving, true)
    ->Iterations(twoCarIterations)
    ->Unit(benchmark::kMillisecond);

/// The layer's physics of the two cars standing, with and without a hold on
/// car 0's deck, a simulated second of each in turn: what a held grab adds
/// to a step. The hold is the window's grab (holdCar) with its force limit
/// at 0: it does all its work at every step, and the two scenes take the
/// same steps to the last bit (their contact counts are the same), so the
/// difference is the hold's own work and not what a pull makes the car do.
void HeldGrab(benchmark::State& state)
{
    std::unique_ptr<DemoDrive> free;
    std::unique_ptr<DemoDrive> held;
    double freeSeconds = 0.0;
    double heldSeconds = 0.0;
    long contacts[2] = {0, 0};
    auto renewBoth = [&] {
        free.reset();
        held.reset();
        free = std::make_unique<DemoDrive>(false, false);
        held = std::make_unique<DemoDrive>(false, false);
        free->run(settleSeconds);
        held->run(settleSeconds);
        World& world = *held->getWorld();
        holdCar(world, *world.cars.front()->getDeck()->getSolid(), physics::Vec3{0, 0.075f, 0});
        physics::HoldData none = *world.simulator->getHold();
        none.maxForce = 0.0f;
        world.simulator->hold(none);
    };
    inWindows(state, twoCarWindow, renewBoth, [&](long left) {
        const long freeContacts = free->getContactTotal(), heldContacts = held->getContactTotal();
        // The order turns at every second: the second of a pair ran
        // 2.5 % faster in caches the first had filled.
        DemoDrive* first = left % 2 == 0 ? free.get() : held.get();
        DemoDrive* second = first == free.get() ? held.get() : free.get();
        const double start = threadCpuSeconds();
        first->run(1.0);
        const double between = threadCpuSeconds();
        second->run(1.0);
        const double end = threadCpuSeconds();
        freeSeconds += first == free.get() ? between - start : end - between;
        heldSeconds += first == held.get() ? between - start : end - between;
        contacts[0] += free->getContactTotal() - freeContacts;
        contacts[1] += held->getContactTotal() - heldContacts;
    });
    state.counters["free ms"] = 1e3 * freeSeconds / static_cast<double>(state.iterations());
    state.counters["held/free"] = freeSeconds > 0.0 ? heldSeconds / freeSeconds : 0.0;
    state.counters["contacts held/free"] =
        contacts[0] > 0 ? static_cast<double>(contacts[1]) / contacts[0] : 0.0;
}
BENCHMARK(HeldGrab)->Iterations(twoCarIterations)->Unit(benchmark::kMillisecond);

/// state.range(0) cars on the grid, all driving; also the CPU milliseconds
/// per car per simulated second.
void Cars(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const double cpuSeconds = runWindows(
        state, [count] { return std::make_unique<CarFleet>(count); }, fleetWindow);
    state.counters["ms per car"] =
        1e3 * cpuSeconds / (static_cast<double>(state.iterations()) * count);
}
BENCHMARK(Cars)->Arg(2)->Iterations(fleetIterations(2))->Unit(benchmark::kMillisecond);
BENCHMARK(Cars)->Arg(8)->Iterations(fleetIterations(8))->Unit(benchmark::kMillisecond);
BENCHMARK(Cars)->Arg(32)->Iterations(fleetIterations(32))->Unit(benchmark::kMillisecond);
BENCHMARK(Cars)->Arg(64)->Iterations(fleetIterations(64))->Unit(benchmark::kMillisecond);

/// How the cost per car grows from 2 to 64 cars, both timed in one case: a
/// simulated second of 64 cars, then as many car-seconds of 2-car fleets, in
/// turn, each fleet in its own windows as in Cars, so that both meet the same
/// load of the machine (timed as separate cases, the ratio drifted with it).
/// Also counts the engine's messages (a failed solver step is one) while the
/// 64 cars land and drive.
void CarScaling(benchmark::State& state)
{
    constexpr int many = 64;
    constexpr int few = 2;
    // Windows of 2-car fleets per simulated second of 64 cars.
    constexpr int fewWindows = many / few / fleetWindow;
    std::unique_ptr<CarFleet> manyCars;
    double manySeconds = 0.0;
    double fewSeconds = 0.0;
    long messages = 0;
    auto renewMany = [&] {
        manyCars.reset();
        const OdeMessages landing;
        manyCars = std::make_unique<CarFleet>(many);
        manyCars->run(settleSeconds);
        messages += landing.count();
    };
    inWindows(state, fleetWindow, renewMany, [&](long) {
        {
            const OdeMessages driving;
            const double start = threadCpuSeconds();
            manyCars->run(1.0);
            manySeconds += threadCpuSeconds() - start;
            messages += driving.count();
        }
        for (int w = 0; w < fewWindows; ++w) {
            state.PauseTiming();
            auto fewCars = std::make_unique<CarFleet>(few);
            fewCars->run(settleSeconds);
            state.ResumeTiming();
            const double start = threadCpuSeconds();
            fewCars->run(fleetWindow);
            fewSeconds += threadCpuSeconds() - start;
            state.PauseTiming();
            fewCars.reset();
            state.ResumeTiming();
        }
    });
    const double seconds = static_cast<double>(state.iterations());
    const double perManyCar = manySeconds / (seconds * many);
    const double perFewCar = fewSeconds / (seconds * fewWindows * fleetWindow * few);
    state.counters["ms per car, 64"] = 1e3 * perManyCar;
    state.counters["ms per car, 2"] = 1e3 * perFewCar;
    state.counters["64/(32*2)"] = perFewCar > 0.0 ? perManyCar / perFewCar : 0.0;
    state.counters["engine messages"] = static_cast<double>(messages);
}
BENCHMARK(CarScaling)->Iterations(fleetWindow)->Unit(benchmark::kMillisecond);

/// One frame of the window's work without drawing, the active car driving.
void Frame(benchmark::State& state)
{
    std::unique_ptr<PatternDrive> drive;
    inWindows(
        state, frameWindow,
        [&] { renew(drive, [] { return std::make_unique<DemoDrive>(true, true); }); },
        [&](long) { drive->frame(); });
}
BENCHMARK(Frame)->Iterations(frameIterations)->Unit(benchmark::kMicrosecond);

/// Start-up's assembly on a fresh World: terrain, surface, ground, walls,
/// ramp, two cars with their textures, first camera; and in turn with each,
/// the part of it that the libraries do (StartupFloor), so that both meet
/// the same load of the machine. The case's time is the two together.
void Startup(benchmark::State& state)
{
    const Terrain& terrain = SharedTerrain::get();
    double startupSeconds = 0.0;
    double floorSeconds = 0.0;
    for (auto _ : state) {
        double start = threadCpuSeconds();
        World* world = handSteppedWorld();
        Scene* scene = new Scene(world);
        scene->assemble();
        startupSeconds += threadCpuSeconds() - start;

        // The simulator, and with it ODE, lives until the release.
        start = threadCpuSeconds();
        StartupFloor::run(terrain);
        floorSeconds += threadCpuSeconds() - start;

        state.PauseTiming();
        releaseWorld(world, scene);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["startup ms"] = 1e3 * startupSeconds / n;
    state.counters["floor ms"] = 1e3 * floorSeconds / n;
    state.counters["startup/floor"] = floorSeconds > 0.0 ? startupSeconds / floorSeconds : 0.0;
}
BENCHMARK(Startup)->Unit(benchmark::kMillisecond);

/// What tolvane --car FILE adds to start-up: reading the description file
/// (the program's own written out, every field with its comment) and
/// checking it. The scene built from it is the one built without.
void CarDescriptionRead(benchmark::State& state)
{
    char path[] = "/tmp/tolvane-bench-car-XXXXXX";
    const int fd = mkstemp(path);
    const std::string text = CarDescriptionText::of(CarDescription{});
    const bool written =
        fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0)
        close(fd);
    double seconds = 0.0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        CarDescriptionReader reader;
        const bool read = written && reader.readOptions(path, {});
        seconds += threadCpuSeconds() - start;
        if (!read) {
            state.SkipWithError(
                ("the description does not read: " + reader.error().text()).c_str());
            break;
        }
        benchmark::DoNotOptimize(reader.description());
    }
    unlink(path);
    state.counters["read ms"] = 1e3 * seconds / std::max<double>(1, state.iterations());
}
BENCHMARK(CarDescriptionRead)->Unit(benchmark::kMillisecond);

} // namespace
