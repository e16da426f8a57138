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
    : progress(setup.totalFrames * setup.dt, shown(setup.options)), dt(setup.dt)
{
}

bool ProgressOutput::frame(long, const std::vector<CarState>&, int, std::string&)
{
    progress.update(frames++ * dt);
    return true;
}

void ProgressOutput::driveEnds()
{
    progress.clear();
}
