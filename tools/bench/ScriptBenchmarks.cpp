// tolvane-drive's drive of a long script: many one-frame steps against the
// same simulated time as one step, the same keys held throughout, so that
// the engine does the same work in both and what differs is the cost of
// the steps themselves. Each drive is driven as tolvane-drive drives one
// for its summary, on a fresh scene; both are timed in turn in one case.

#include "tools/bench/ThreadCpuClock.h"
#include "tools/bench/scenes/WorldRelease.h"
#include "tools/drive/DriveRecord.h"
#include "tools/drive/DriveScript.h"
#include "tools/drive/HeadlessDrive.h"

#include "app/World.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr long steps = 100000;
constexpr double frame = 1.0 / 60.0;
/// One frame interval, written out as a script's duration is.
constexpr const char* frameText = "0.0166666666667";
constexpr const char* keys = "up+left ";

DriveScript parsed(const std::string& text)
{
    DriveScript script;
    std::string error;
    long line = 0;
    DriveScript::parse(text, script, error, line);
    return script;
}

/// CPU seconds of the drive of script on a fresh scene, the scene's making
/// left out.
double driveSeconds(const DriveScript& script)
{
    HeadlessDrive drive;
    DriveRecord::Settings settings;
    settings.dt = frame;
    settings.frames = script.frameCount(frame);
    DriveRecord record(static_cast<int>(drive.getWorld()->cars.size()), settings);
    HeadlessDrive::Listener listener;
    listener.stepStarts = [&](const DriveScript::Step& step) { record.addStepStart(step.text); };
    listener.frame = [&](long, const std::vector<CarState>& cars, int active) {
        record.addFrame(cars, active);
        return true;
    };
    const double start = threadCpuSeconds();
    drive.run(script, frame, listener);
    const double seconds = threadCpuSeconds() - start;
    releaseWorld(drive.getWorld(), &drive.getScene());
    return seconds;
}

/// 100,000 one-frame steps and one step of as many frames: Time is both
/// drives; the counters give each one's CPU seconds and their ratio.
void LongScript(benchmark::State& state)
{
    std::string many;
    many.reserve(steps * 24);
    for (long i = 0; i < steps; ++i)
        many += std::string(keys) + frameText + "\n";
    const DriveScript manySteps = parsed(many);
    // As many frames as the steps' sum: both round to frames alike.
    char total[32];
    std::snprintf(total, sizeof total, "%.8f", steps * std::stod(frameText));
    const DriveScript oneStep = parsed(keys + std::string(total));
    double oneSeconds = 0.0;
    double manySeconds = 0.0;
    for (auto _ : state) {
        oneSeconds += driveSeconds(oneStep);
        manySeconds += driveSeconds(manySteps);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["one step s"] = oneSeconds / n;
    state.counters["100000 steps s"] = manySeconds / n;
    state.counters["steps/one"] = oneSeconds > 0.0 ? manySeconds / oneSeconds : 0.0;
    state.counters["frames"] = static_cast<double>(oneStep.frameCount(frame));
}
BENCHMARK(LongScript)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
