#include "tools/drive/PlotOutput.h"

#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveSetup.h"
#include "tools/drive/HeadlessDrive.h"
#include "tools/drive/RecordOutput.h"
#include "tools/drive/savePng.h"

#include <cstdio>

PlotOutput::PlotOutput(const DriveSetup& setup)
    : setup(setup), plot(setup.drive->getScene()),
      settings(plot.recordSettings(setup.options.plotWidth, setup.options.plotHeight, setup.dt,
                                   setup.totalFrames))
{
    settings.restarts = static_cast<long>(setup.segments.size()) - 1;
}

bool PlotOutput::finish(const std::vector<std::string>& failures, std::string& error)
{
    const DriveOptions& options = setup.options;
    const std::vector<DriveVariants::Variant>& variants = options.variants.all();
    QImage image;
    if (variants.size() > 1) {
        std::vector<TrackPlot::Variant> plotted;
        for (size_t v = 0; v < variants.size(); ++v)
            plotted.push_back({variants[v].name, &records->get(v), failures[v]});
        image = plot.drawVariants(plotted, options.plotWidth, options.plotHeight);
    } else {
        if (!plot.hasRamp() && options.ground == Scene::Ground::Terrain)
            std::fprintf(stderr,
                         "tolvane-drive: warning: the scene has no ramp; the plot leaves it out\n");
        image = plot.draw(records->get(0), options.plotWidth, options.plotHeight);
    }
    return savePng(options.plotPath, image, error);
}
