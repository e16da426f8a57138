#include "tools/drive/PlotOutput.h"

#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveSetup.h"
#include "tools/drive/HeadlessDrive.h"
#include "tools/drive/savePng.h"

#include <cstdio>

PlotOutput::PlotOutput(const DriveSetup& setup)
    : setup(setup), plot(setup.drive.getScene()),
      settings(plot.recordSettings(setup.options.plotWidth, setup.options.plotHeight, setup.dt,
                                   setup.totalFrames))
{
}

bool PlotOutput::finish(const std::string&, std::string& error)
{
    const DriveOptions& options = setup.options;
    if (!plot.hasRamp() && options.ground == Scene::Ground::Terrain)
        std::fprintf(stderr,
                     "tolvane-drive: warning: the scene has no ramp; the plot leaves it out\n");
    const QImage image = plot.draw(*record, options.plotWidth, options.plotHeight);
    return savePng(options.plotPath, image, error);
}
