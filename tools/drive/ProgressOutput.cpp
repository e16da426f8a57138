#include "tools/drive/ProgressOutput.h"

#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveSetup.h"

#include <unistd.h>

namespace {

bool shown(const DriveOptions& options)
{
    const bool csvOnTerminal = options.csvPath == "-" && isatty(STDOUT_FILENO) == 1;
    return !options.quiet && DriveProgress::terminal() && !csvOnTerminal;
}

} // namespace

ProgressOutput::ProgressOutput(const DriveSetup& setup)
    : progress(static_cast<double>(setup.options.variants.size()) * setup.totalFrames * setup.dt,
               shown(setup.options)),
      dt(setup.dt), seen(setup.options.variants.size(), 0)
{
}

bool ProgressOutput::frame(size_t variant, long, const std::vector<CarState>&, int, std::string&)
{
    // Each variant's first frame is the scene as built: no time done yet.
    if (seen[variant]++ > 0)
        ++done;
    progress.update(done * dt);
    return true;
}

void ProgressOutput::driveEnds()
{
    progress.clear();
}
