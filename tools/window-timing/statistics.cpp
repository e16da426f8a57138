/*
 * Computes percentiles of a list and, from the logged swaps, how fast a car's front wheels swing.
 */
#include "tools/window-timing/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

/// The swing timed, as shares of the angle the wheel ends at: its start
/// and end are where frames are slowest to tell the wheel's motion.
constexpr double swingFrom = 0.1;
constexpr double swingTo = 0.9;

} // namespace

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    // Four values and p = 0.5 give 1.5, halfway between the second and the third. At p = 1 the
    // upper neighbour is capped at the last index.
    const double at = p * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
}

double steeringRate(const std::vector<Swap>& swaps)
{
    double best = 0.0;
    for (int car = 0; car < Swap::loggedCars; ++car) {
        // A car whose first angle is NaN is left out, since every difference from it would be NaN
        // too.
        if (swaps.empty() || std::isnan(swaps.front().steer[car]))
            continue;
        const double start = swaps.front().steer[car];
        double reach = 0.0;
        for (const Swap& s : swaps)
            reach = std::max(reach, std::fabs(s.steer[car] - start));
        // With a reach of 30 degrees, from is the first swap at 3 or more and to the first at 27
        // or more. If these are exactly 3 and 27 and lie 0.2 s apart, the rate is 24 / 0.2 = 120
        // degrees/s.
        const Swap* from = nullptr;
        const Swap* to = nullptr;
        for (const Swap& s : swaps) {
            const double swung = std::fabs(s.steer[car] - start);
            if (from == nullptr && swung >= swingFrom * reach)
                from = &s;
            if (to == nullptr && swung >= swingTo * reach)
                to = &s;
        }
        // A wheel that stayed within a degree of its start counts as not turned; equal times would
        // divide by zero.
        if (reach < 1.0 || from == nullptr || to == nullptr || to->time <= from->time)
            continue;
        const double degrees = std::fabs(to->steer[car] - from->steer[car]);
        best = std::max(best, degrees / (to->time - from->time));
    }
    return best;
}
