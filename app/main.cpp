// Tolvane: two motor-driven cars on a generated terrain. Prints the banner,
// opens the window on the World's scene and runs the event loop; the World's
// step sensor does everything else. With --record FILE the session is
// written into FILE as it goes, for tolvane-drive --replay; with --replay
// FILE a recorded session plays again in the window.

#include "app/CarDescriptionReader.h"
#include "app/CarTuning.h"
#include "app/ProgramOptions.h"
#include "app/ProgramOverlay.h"
#include "app/ProgramSettings.h"
#include "app/ProgramVersion.h"
#include "app/ProgramWorld.h"
#include "app/Recording.h"
#include "app/ReplayPlayer.h"
#include "app/Scene.h"
#include "app/SessionRecorder.h"
#include "app/SessionReplay.h"
#include "app/World.h"
#include "app/base/Excerpt.h"
#include "app/base/LineReader.h"
#include "app/base/OutputFile.h"
#include "app/imageFolders.h"
#include "app/windowTitle.h"
#include "window/Overlay.h"
#include "window/QuitSignals.h"
#include "window/RenderArea.h"
#include "window/WindowSystem.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The banner is documented output, as the window title is: kept word for word, typos included.
/// Written to standard output at start, one line each.
constexpr const char* bannerLines[] = {
    "Program Tolvane, version 1.0 (final version)",
    "===================================================",
    "More simple objects connected together and motor-powered on a flat terrain.",
    "The goal is to demonstrate the balanced motors-driven model.",
    "This is the final version including the internal object infrastructure.",
    "",
    "The gravitation affects all objects and keeps the model on the ground.",
    "There are no other forces involved - the movement is issued by the motors.",
    "",
    "User controls:",
    "  Press and hold the UP and DOWN keyboard arrows to accelrate and brake",
    "  Press and hold the LEFT and RIGHT keyboard arrows to steer",
    "  Press the TAB key to switch between cars",
    "",
    "For more info see chapter 4.9 in the main document",
};

/// The session's recorder, null without --record. Lives until the process
/// ends, as the World does.
SessionRecorder* recorder = nullptr;

/// Ends the recording when the program ends through exit from anywhere
/// else: the toolkit exits with status 1 when the X server has gone.
void finishAtExit()
{
    recorder->finish("exit");
}

/// Gives up the recording before the session: a temporary begun is removed.
void dropRecording()
{
    delete recorder;
    recorder = nullptr;
}

/// Opens the recording and writes its header, before the display is opened:
/// a file that cannot be written (a full device, a file size limit) ends
/// the program with one line before the window. False if it cannot.
bool openRecording(World* world, const CarDescription& car, const std::string& path)
{
    // A full disk or a reader that went away is a write error to report.
    OutputFile::ignoreBrokenPipes();
    recorder = new SessionRecorder(world, car);
    std::string error;
    if (!recorder->open(path, error)) {
        std::fprintf(stderr, "tolvane: --record: %s\n", error.c_str());
        dropRecording();
        return false;
    }
    return true;
}

/// Starts the recording of the world as built and says where it goes. A
/// write error from now on stops the recording, not the session.
void startRecording(const std::string& path)
{
    if (recorder->inPlace()) {
        std::fprintf(stderr, "tolvane: recording the session into '%s'\n", path.c_str());
    } else {
        std::fprintf(stderr,
                     "tolvane: recording the session into '%s', renamed to '%s' when the "
                     "program ends\n",
                     recorder->writtenTo().c_str(), path.c_str());
    }
    recorder->begin();
    std::atexit(finishAtExit);
    // Asked to stop, the program ends as when its window is closed, and the
    // recording is completed and put in place.
    QuitSignals::install({SIGTERM, SIGINT, SIGHUP});
}

/// Written out at once: the binding may end the process, and a pipe would
/// otherwise keep the banner in its buffer.
void printBanner()
{
    for (const char* line : bannerLines) {
        std::puts(line);
    }
    std::fflush(stdout);
}

/// tolvane --replay FILE: the recorded session played again in the window.
/// A recording that cannot be replayed here gets one line and status 2
/// before the window opens, with or without a display; once it has played,
/// the status is 1 if a checkpoint differed.
int replay(const char* program, const std::string& path)
{
    std::string error;
    // Live as the World does: the replay reads them to the end.
    static LineReader* const lines = new LineReader;
    static Recording* const recording = new Recording;
    if (!lines->openFile(path, true, error)) {
        std::fprintf(stderr, "tolvane: --replay: %s\n", error.c_str());
        return 2;
    }
    const std::string named = "--replay " + Excerpt::quotedWhole(path) + ": ";
    // The window's replay seeks across the worlds it drives; one that built
    // the cars again at a restart is the drive tool's to replay.
    if (!Recording::read(*lines, programVersion(), *recording, error) ||
        !SessionReplay::canReplay(*recording, true, error, true, false)) {
        std::fprintf(stderr, "tolvane: %s%s\n", named.c_str(), error.c_str());
        return 2;
    }
    // The scene first, built from the recording's car: the replay checks
    // against it what the recording holds (a grab of no car's part) before
    // anything opens.
    SoDB::init();
    addImageFolders();
    static ProgramWorld* const built =
        new ProgramWorld(Scene::Ground::Terrain, recording->getDescription());
    World* world = &built->world();
    // The replay steps the world; its own step never runs.
    world->pause();
    static ReplayPlayer* const player =
        new ReplayPlayer(*world, built->scene(), built->tuning(), *recording, *lines);
    if (!player->begin(error)) {
        std::fprintf(stderr, "tolvane: %s%s\n", named.c_str(), error.c_str());
        return 2;
    }

    printBanner();
    QWidget* window = WindowSystem::init(program, "SoWin");
    if (window == nullptr) {
        return 1;
    }
    ProgramOverlay overlay(*world, built->scene(), true);
    Overlay& shown = overlay.getOverlay();
    shown.setFigures([&overlay] {
        PanelFigures f = overlay.figures();
        f.pace = player->getPace();
        f.replayTime = player->time();
        f.replayLength = player->length();
        return f;
    });
    // What a replay is and where it stands, from the first picture.
    shown.setPanelShown(true);
    auto* area = new RenderArea(window, nullptr, true, true, true);
    area->setSceneGraph(world->root);
    area->setOverlay(&shown, player->controls([] { WindowSystem::quit(); }));
    player->pausedChanged = [&shown](bool paused) { shown.setPaused(paused); };
    player->problemFound = [&shown, area](const std::string& problem) {
        shown.setNotice("The replay differs from the recording: " + problem);
        area->scheduleRedraw();
    };
    WindowSystem::setIdleWork(
        [](std::chrono::steady_clock::time_point until) { return player->runAhead(until); });
    area->setTitle(windowTitle);
    area->show();
    WindowSystem::show(window);
    player->startFrames();
    WindowSystem::mainLoop();

    WindowSystem::setIdleWork(nullptr);
    delete area;
    return player->exitStatus();
}

} // namespace

int main(int argc, char** argv)
{
    ProgramOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "tolvane: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(ProgramOptions::helpText().c_str(), stdout);
        return 0;
    }
    if (!options.replayPath.empty()) {
        return replay(argv[0], options.replayPath);
    }
    // Read and checked before anything opens.
    CarDescriptionReader car;
    if (!car.readOptions(options.carPath, options.sets)) {
        std::fprintf(stderr, "tolvane: %s\n", car.error().text().c_str());
        return 2;
    }
    const bool recording = !options.recordPath.empty();
    if (recording && !OutputFile::check(options.recordPath, error)) {
        std::fprintf(stderr, "tolvane: --record: %s\n", error.c_str());
        return 2;
    }
    // Lives until the process ends; the static keeps it reachable for the
    // leak checker. Made before the display so that the recording can be
    // opened first; its scene is built once the toolkit is up.
    static World* const world = new World;
    if (recording && !openRecording(world, car.description(), options.recordPath))
        return 1;

    printBanner();

    QWidget* window = WindowSystem::init(argv[0], "SoWin");
    if (window == nullptr) {
        dropRecording();
        return 1;
    }

    addImageFolders();

    // Every World the program builds lives until the process ends, as the
    // first does; the static keeps them reachable for the leak checker.
    static ProgramWorld* const program =
        new ProgramWorld(Scene::Ground::Terrain, car.description(), world);
    // The window layer's panel and physics view, hidden until F1 and F2,
    // and what its P, O, R and F5 keys do to the world.
    ProgramOverlay overlay(*world, program->scene());

    if (recording) {
        startRecording(options.recordPath);
    }
    // The settings window's changes act at the start of the next step,
    // before the recorder writes the step, and are recorded there.
    CarTuning& tuning = program->tuning();
    if (recorder != nullptr)
        tuning.applied = [](const std::string& field) {
            recorder->settingChanged(field, program->tuning().current());
        };
    world->beforeAdvance = [recorded = world->beforeAdvance](float dt) {
        program->tuning().applyPending();
        if (recorded)
            recorded(dt);
    };

    auto* area = new RenderArea(window, nullptr, true, true, true);
    area->setSceneGraph(world->root);
    // F5 builds the cars again when the settings window changed a field
    // that needs it, and otherwise puts the world back as it was built.
    SimulationControls controls = overlay.controls();
    controls.restart = [] { program->restart(); };
    area->setOverlay(&overlay.getOverlay(),
                     recorder != nullptr ? recorder->watching(controls) : controls);
    area->setSettings(programSettings(tuning));
    // What showed, drew and recorded the old world goes on with the new one.
    program->whenRebuilt([&overlay, area] {
        overlay.setWorld(program->world(), program->scene());
        area->setSceneGraph(program->world().root);
        if (recorder != nullptr)
            recorder->rebuilt(&program->world(), program->scene().getDescription());
    });
    area->setTitle(windowTitle);
    area->show();
    WindowSystem::show(window);
    WindowSystem::mainLoop();

    const int quitSignal = QuitSignals::received();
    if (recorder != nullptr) {
        recorder->finish(quitSignal != 0 ? std::string("signal SIG") + sigabbrev_np(quitSignal)
                                         : "window-closed");
    }
    delete area;
    // Ended by the signal it was asked to end by, as its sender expects.
    if (quitSignal != 0) {
        std::signal(quitSignal, SIG_DFL);
        std::raise(quitSignal);
    }
    return 0;
}
