#include "tools/drive/FramesOutput.h"

#include "app/ProgramOverlay.h"
#include "app/ProgramWorld.h"
#include "app/World.h"
#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveSetup.h"
#include "tools/drive/FrameFiles.h"
#include "tools/drive/FrameRenderer.h"
#include "tools/drive/HeadlessDrive.h"
#include "tools/drive/savePng.h"
#include "window/Overlay.h"

#include <Inventor/nodes/SoSeparator.h>

FramesOutput::FramesOutput(const DriveSetup& setup) : setup(setup)
{
    const DriveOptions& options = setup.options;
    // Made before the drive, so that each step's contacts are kept from
    // the first.
    if (options.physicsView || options.panel || options.camera != CameraRig::Follow) {
        HeadlessDrive& drive = *setup.drive;
        overlay = std::make_unique<ProgramOverlay>(*drive.getWorld(), drive.getScene());
        overlay->getOverlay().setPhysicsViewShown(options.physicsView);
        overlay->getOverlay().setPanelShown(options.panel);
        CameraRig& cameras = overlay->getOverlay().getCameraRig();
        cameras.setMode(options.camera);
        cameras.setOrbit(options.orbit);
        setup.renderer->setOverlay(&overlay->getOverlay());
        // A replay's cars built again at a restart: the frames show them.
        drive.getProgram().whenRebuilt(
            [this, &drive] { overlay->setWorld(*drive.getWorld(), drive.getScene()); });
    }
}

FramesOutput::~FramesOutput() = default;

bool FramesOutput::frame(size_t, long frame, const std::vector<CarState>&, int, std::string& error)
{
    const DriveOptions& options = setup.options;
    return frame == 0 || frame % options.everyFrames != 0 ||
           savePng(FrameFiles::path(options.framesDir, ++written),
                   setup.renderer->render(setup.drive->getWorld()->root), error);
}

std::string FramesOutput::stop()
{
    return " but the frames drawn until then";
}

bool FramesOutput::finish(const std::vector<std::string>&, std::string& error)
{
    // An earlier, longer run's frames would read as this one's.
    return FrameFiles::removeAfter(setup.options.framesDir, written, error);
}
