// Tolvane: two motor-driven cars on a generated terrain. Prints the banner,
// opens the window on the World's scene and runs the event loop; the World's
// step sensor does everything else.

#include "app/ProgramOverlay.h"
#include "app/Scene.h"
#include "app/World.h"
#include "app/imageFolders.h"
#include "app/windowTitle.h"
#include "window/RenderArea.h"
#include "window/WindowSystem.h"

#include <Inventor/nodes/SoSeparator.h>

#include <cstdio>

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

} // namespace

int main(int /*argc*/, char** argv)
{
    // Written out at once: the binding may end the process, and a pipe would
    // otherwise keep the banner in its buffer.
    for (const char* line : bannerLines) {
        std::puts(line);
    }
    std::fflush(stdout);

    QWidget* window = WindowSystem::init(argv[0], "SoWin");
    if (window == nullptr) {
        return 1;
    }

    addImageFolders();

    // Lives until the process ends; the static keeps it reachable for the
    // leak checker.
    static World* const world = new World;
    world->initScene();

    Scene scene(world);
    scene.assemble();
    // The window layer's panel and physics view, hidden until F1 and F2,
    // and what its P, O and R keys do to the world.
    ProgramOverlay overlay(*world, scene);

    auto* area = new RenderArea(window, nullptr, true, true, true);
    area->setSceneGraph(world->root);
    area->setOverlay(&overlay.getOverlay(), overlay.controls());
    area->setTitle(windowTitle);
    area->show();
    WindowSystem::show(window);
    WindowSystem::mainLoop();

    delete area;
    return 0;
}
