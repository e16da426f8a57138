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
      dt(setup.dt)
{
    if (setup.options.variants.size() > 1)
        done.assign(setup.options.variants.size(), 0.0);
}

bool ProgressOutput::frame(size_t variant, long frame, const std::vector<CarState>&, int,
                           std::string&)
{
    if (done.empty()) {
        progress.update(frames++ * dt);
        return true;
    }
    doneSum += frame * dt - done[variant];
    done[variant] = frame * dt;
    progress.update(doneSum);
    return true;
}

void ProgressOutput::driveEnds()
{
    progress.clear();
}
