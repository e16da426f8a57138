// The demo's scene drawn for real: the World and the start-up scene shown by
// the window layer's render area in its main window at the default size,
// through the same OpenGL path as the program's window (its visual, its
// render action, its swap), with glFinish before the clock stops and nothing
// read back. Timed in wall-clock time: Mesa's software renderer draws on
// several threads when the process is not pinned to one core.

#include "tools/bench/window/WindowCases.h"

#include "tools/bench/ReplayedDrive.h"
#include "tools/bench/scenes/DemoDrive.h"
#include "tools/bench/scenes/RecordedDrive.h"
#include "tools/bench/window/BenchWindow.h"

#include "app/ProgramOverlay.h"
#include "app/ReplayPlayer.h"
#include "app/World.h"
#include "window/CameraRig.h"
#include "window/Overlay.h"

#include <Inventor/nodes/SoSeparator.h>

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* title = "tolvane-bench";
/// Simulated seconds before the standing frames: the cars have dropped onto
/// the ground and the follow camera has found its place.
constexpr double settleSeconds = 1.5;
/// Frames per repetition of the drawn-frame cases, and windows opened per
/// repetition of the first-frame case.
constexpr int frameIterations = 60;
constexpr int windowIterations = 3;

const BenchWindow* window = nullptr;

/// Shows the world's scene in the window; false, with the case skipped, if
/// no frame came at the window's full size.
bool shown(benchmark::State& state, World* world)
{
    window->show(world->root);
    if (window->waitForFullFrame())
        return true;
    state.SkipWithError("the window drew no frame at its full size");
    window->hide();
    return false;
}

/// The start-up view standing, as the window shows it once the cars have
/// settled, with the program's overlay. The overlay is made before they
/// settle, so that its physics view has the last step's contacts to draw,
/// as in the program.
struct SettledView {
    SettledView() { drive.run(settleSeconds); }

    DemoDrive drive{false, true};
    ProgramOverlay overlay{*drive.getWorld(), drive.getScene()};
};

/// Draws a frame at once; its wall-clock seconds.
double timedFrame()
{
    const auto start = std::chrono::steady_clock::now();
    window->drawNow();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Frames drawn count ways in turn at every iteration (draw(way) draws one
/// and returns its seconds), the order turning at every iteration so that
/// none always follows another; each way once untimed first, which makes
/// the panel's glyphs and Mesa's shaders. The case's time is way 0's frame;
/// returns each way's seconds summed over the iterations. Hides the window.
std::vector<double> framesInTurn(benchmark::State& state, int count,
                                 const std::function<double(int way)>& draw)
{
    for (int way = 0; way < count; ++way)
        draw(way);
    std::vector<double> total(static_cast<size_t>(count), 0.0), seconds(total);
    int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < count; ++k) {
            const int way = (turn + k) % count;
            seconds[way] = draw(way);
            total[way] += seconds[way];
        }
        ++turn;
        state.SetIterationTime(seconds[0]);
    }
    window->hide();
    return total;
}

/// The ways a frame of the standing view is drawn, in turn in one case.
enum Overlaid {
    Plain,  ///< without the window layer's overlay, as before there was one
    Hidden, ///< with the overlay, its panel and physics view hidden
    Shown,  ///< with the panel and the physics view shown
    OverlaidCount
};

/// One frame of the start-up view, standing, the same frame each time, drawn
/// in turn plain, with the overlay hidden and with it shown. The case's time
/// is the plain frame's; its counters are the other two over it, summed
/// over the iterations.
void DrawnFrameStanding(benchmark::State& state)
{
    SettledView view;
    if (!shown(state, view.drive.getWorld()))
        return;
    Overlay& overlay = view.overlay.getOverlay();
    const std::vector<double> total = framesInTurn(state, OverlaidCount, [&](int way) {
        window->setOverlay(way == Plain ? nullptr : &overlay);
        overlay.setPanelShown(way == Shown);
        overlay.setPhysicsViewShown(way == Shown);
        return timedFrame();
    });
    state.counters["hidden/plain"] = total[Hidden] / total[Plain];
    state.counters["shown/plain"] = total[Shown] / total[Plain];
}

/// The ways a frame of the standing view is seen, in turn in one case.
enum Seen {
    Follow,      ///< through the program's camera and scene, as the window's follow
    OwnAtFollow, ///< through the window's own camera and view, put where follow is
    Chase,       ///< the window's chase camera
    Orbit,       ///< its orbit camera at the default place
    SeenCount
};

/// One frame of the standing view seen each of those ways in turn, the
/// overlay attached and hidden. The case's time is the follow camera's
/// frame; its counters are the others over it. The own camera at the follow
/// camera's place draws the same picture, and so what the window's own
/// cameras cost beyond what their pictures show; chase and orbit see other
/// pictures (chase looks level over a car the slope tips, and so shows more
/// terrain and less sky).
void DrawnFrameCameras(benchmark::State& state)
{
    SettledView view;
    if (!shown(state, view.drive.getWorld()))
        return;
    window->setOverlay(&view.overlay.getOverlay());
    CameraRig& cameras = view.overlay.getOverlay().getCameraRig();
    const std::vector<double> total = framesInTurn(state, SeenCount, [&](int way) {
        cameras.holdStill(false);
        cameras.setMode(way == Chase   ? CameraRig::Chase
                        : way == Orbit ? CameraRig::Orbit
                                       : CameraRig::Follow);
        cameras.setOrbit(CameraRig::OrbitPlace());
        cameras.holdStill(way == OwnAtFollow);
        return timedFrame();
    });
    cameras.holdStill(false);
    state.counters["own/follow"] = total[OwnAtFollow] / total[Follow];
    state.counters["chase/follow"] = total[Chase] / total[Follow];
    state.counters["orbit/follow"] = total[Orbit] / total[Follow];
}

/// One frame of the start-up view drawn with the up arrow held, a step
/// between frames (not timed).
void DrawnFrameDriving(benchmark::State& state)
{
    DemoDrive drive(false, true);
    drive.run(settleSeconds);
    World* world = drive.getWorld();
    if (!shown(state, world))
        return;
    world->keys[World::KeyUp].held = true;
    for (auto _ : state) {
        state.PauseTiming();
        world->advance(DemoDrive::frameInterval);
        state.ResumeTiming();
        window->drawNow();
    }
    window->hide();
}

/// The ways a frame of the replay and of the live session are drawn, in
/// turn in one case.
enum Played {
    Live,        ///< the drive's next frame, as the window's step takes it
    Replayed,    ///< the next recorded step of the same drive, as the replay plays it
    LivePanel,   ///< the same with the panel shown
    ReplayPanel, ///< the same with the panel (and its timeline) shown
    PlayedCount
};

/// A frame of the window's replay against a frame of the live window, the
/// same drive in both: one world drives as the bench drives, another
/// replays a recording of that drive (ReplayPlayer, one recorded step a
/// frame at the recorded pace), so that both stand where the other does and
/// draw the same picture. Each way is a frame's work and its drawing, in
/// turn; the panel hidden in both, then shown in both. The case's time is
/// the live frame's.
void DrawnFrameReplay(benchmark::State& state)
{
    // The frames of the case: every way twice an iteration, after the settling.
    const double seconds =
        settleSeconds + (frameIterations + PlayedCount) * 2 * DemoDrive::frameInterval;
    RecordedDrive recorded(seconds + 1.0);
    DemoDrive live(true, true);
    ProgramOverlay liveOverlay(*live.getWorld(), live.getScene());
    ReplayedDrive replayed(recorded);
    ProgramOverlay replayOverlay(*replayed.drive.getWorld(), replayed.drive.getScene(), true);
    if (!replayed.begin(state))
        return;
    ReplayPlayer& player = replayed.player;
    // The recorded interval each frame: one recorded step is due at each.
    const double frame = DemoDrive::frameInterval;
    live.run(settleSeconds);
    while (player.time() < live.getTime() - frame / 2)
        player.playFor(frame);
    if (!shown(state, live.getWorld()))
        return;
    const std::vector<double> total = framesInTurn(state, PlayedCount, [&](int way) {
        const bool replay = way == Replayed || way == ReplayPanel;
        ProgramOverlay& overlay = replay ? replayOverlay : liveOverlay;
        overlay.getOverlay().setPanelShown(way == LivePanel || way == ReplayPanel);
        window->setScene(replay ? replayed.drive.getWorld()->root : live.getWorld()->root);
        window->setOverlay(&overlay.getOverlay());
        const auto start = std::chrono::steady_clock::now();
        if (replay)
            player.playFor(frame);
        else
            live.frame();
        window->drawNow();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    state.counters["replay/live"] = total[Replayed] / total[Live];
    state.counters["replay/live, panel"] = total[ReplayPanel] / total[LivePanel];
    state.counters["differs"] = player.problem().empty() ? 0 : 1;
}

/// From making the render area on the built start-up scene to its first
/// frame drawn at the main window's full size, the window shown anew each
/// time.
void WindowFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto drive = std::make_unique<DemoDrive>(false, true);
        state.ResumeTiming();
        window->show(drive->getWorld()->root);
        const bool drawn = window->waitForFullFrame();
        state.PauseTiming();
        window->hide();
        drive.reset();
        if (!drawn) {
            state.SkipWithError("the window drew no frame at its full size");
            break;
        }
        state.ResumeTiming();
    }
}

} // namespace

namespace {

/// The window module installed beside the program (../lib/tolvane from the
/// executable), or else the one in the build tree.
std::string windowModule()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path installed =
        program.parent_path().parent_path() / TOLVANE_BENCH_WINDOW_INSTALLED;
    return !error && std::filesystem::exists(installed, error) ? installed.string()
                                                               : TOLVANE_BENCH_WINDOW_MODULE;
}

} // namespace

bool WindowCases::registerCases(std::string& why)
{
    const std::string modulePath = windowModule();
    void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        why = std::string("cannot load the window layer: ") + dlerror();
        return false;
    }
    using Entry = const BenchWindow* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(module, TOLVANE_BENCH_WINDOW_ENTRY));
    if (entry == nullptr) {
        why = std::string("no ") + TOLVANE_BENCH_WINDOW_ENTRY + " in " + modulePath;
        return false;
    }
    window = entry();
    char reason[256] = "";
    if (!window->open(title, reason, sizeof reason)) {
        why = reason;
        return false;
    }
    benchmark::RegisterBenchmark("DrawnFrame/standing", DrawnFrameStanding)
        ->Iterations(frameIterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DrawnFrame/cameras", DrawnFrameCameras)
        ->Iterations(frameIterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DrawnFrame/driving", DrawnFrameDriving)
        ->Iterations(frameIterations)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DrawnFrame/replay", DrawnFrameReplay)
        ->Iterations(frameIterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WindowFirstFrame", WindowFirstFrame)
        ->Iterations(windowIterations)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}
