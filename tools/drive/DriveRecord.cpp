#include "tools/drive/DriveRecord.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

/// Slack for a duration that is a whole number of intervals but lands a
/// rounding error short of it (0.1 s intervals over 6 s at 1/60 s frames).
constexpr double intervalSlack = 1e-6;

} // namespace

DriveRecord::DriveRecord(int carCount, double dt) : cars(carCount), dt(dt)
{
    assert(carCount >= 0 && dt > 0);
}

void DriveRecord::addFrame(const std::vector<CarState>& frame, int activeCar)
{
    assert(static_cast<int>(frame.size()) == cars);
    states.insert(states.end(), frame.begin(), frame.end());
    active.push_back(activeCar);
}

void DriveRecord::addStepStart(const std::string& text)
{
    // The state a step starts from is the last frame recorded.
    stepStarts.push_back({std::max(frameCount() - 1, 0L), text});
}

std::vector<long> DriveRecord::sampleFrames(double every) const
{
    assert(every > 0);
    std::vector<long> frames;
    if (frameCount() == 0)
        return frames;
    const long count = static_cast<long>(std::floor(duration() / every + intervalSlack));
    for (long n = 0; n <= count; ++n)
        frames.push_back(std::min(std::lround(n * every / dt), frameCount() - 1));
    return frames;
}
