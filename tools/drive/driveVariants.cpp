#include "tools/drive/driveVariants.h"

#include "app/base/OutputFile.h"
#include "tools/drive/DriveOptions.h"
#include "tools/drive/DriveOutputs.h"
#include "tools/drive/DriveScript.h"
#include "tools/drive/DriveSetup.h"
#include "tools/drive/HeadlessDrive.h"
#include "tools/drive/VariantDrives.h"
#include "tools/support/StandardOutput.h"

#include <cstdio>
#include <memory>

namespace {

constexpr int writeFailed = 1;

int fail(const std::string& message)
{
    std::fprintf(stderr, "tolvane-drive: %s\n", message.c_str());
    return writeFailed;
}

/// The options every variant's process shares: how it drives, not what.
std::vector<std::string> sharedOptions(const DriveOptions& options)
{
    char dt[32];
    std::snprintf(dt, sizeof dt, "%.17g", options.dt);
    std::vector<std::string> shared = {"--quiet", "--dt", dt, "--ground",
                                       options.ground == Scene::Ground::Flat ? "flat" : "terrain"};
    if (!options.dataDir.empty())
        shared.insert(shared.end(), {"--data", options.dataDir});
    return shared;
}

} // namespace

int driveVariants(const DriveOptions& options, const DriveScript& script, const char* program)
{
    const std::vector<DriveVariants::Variant>& variants = options.variants.all();
    const double dt = options.dt;
    const long frames = script.frameCount(dt);

    // The plot's map reads the ground and the ramp of a scene built as each
    // variant's is; the CSV is checked before any variant runs.
    std::unique_ptr<HeadlessDrive> scene;
    if (!options.plotPath.empty())
        scene = std::make_unique<HeadlessDrive>(options.ground, variants.front().description);
    const DriveSetup setup{options, scene.get(), dt, frames, script.segmentFrames(dt), nullptr};
    DriveOutputs outputs(setup);
    std::string error;
    if (!outputs.begin(error))
        return fail(error);

    std::vector<std::vector<std::string>> own;
    for (const DriveVariants::Variant& v : variants)
        own.push_back(v.arguments);
    // Every process reads the steps read here, not the script's own text:
    // a script file may be a FIFO or standard input, which gives it once.
    VariantDrives drives(program, sharedOptions(options), own, script.lines(), dt);
    VariantDrives::Listener listener;
    // A variant's process says which step begins; the outputs are told the
    // whole step, the one of that number here, as a drive alone tells them
    // (a restart starts the CSV's sampling and the plot's tracks again).
    const std::vector<DriveScript::Step>& steps = script.getSteps();
    listener.stepStarts = [&](size_t v, size_t step) {
        if (step >= steps.size())
            return false;
        outputs.step(v, steps[step]);
        return true;
    };
    listener.frame = [&](size_t v, long frame, const std::vector<CarState>& cars, int active) {
        return outputs.frame(v, frame, cars, active, error);
    };
    const bool drove =
        drives.run(options.jobs > 0 ? static_cast<size_t>(options.jobs) : VariantDrives::cores(),
                   listener, error);
    outputs.driveEnds();
    if (!drove)
        return fail(error);

    int status = 0;
    std::vector<std::string> failures;
    for (size_t v = 0; v < variants.size(); ++v) {
        const VariantDrives::Outcome& o = drives.outcomes()[v];
        if (!o.failure.empty()) {
            std::fprintf(stderr, "tolvane-drive: variant %s failed at %.2f simulated s: %s\n",
                         variants[v].name.c_str(), o.failedAt, o.failure.c_str());
            status = 1;
        }
        failures.push_back(o.failure);
    }
    if (!outputs.finish(failures, error))
        return fail(error);
    return status;
}
