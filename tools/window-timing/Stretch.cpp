#include "tools/window-timing/Stretch.h"

#include "tools/window-timing/statistics.h"

#include <cstddef>

Stretch Stretch::of(const std::vector<double>& times, double seconds, double cpuSeconds)
{
    std::vector<double> intervals;
    for (std::size_t i = 1; i < times.size(); ++i)
        intervals.push_back(1e3 * (times[i] - times[i - 1]));
    Stretch stretch;
    stretch.intervalMs = percentile(intervals, 0.5);
    stretch.p10Ms = percentile(intervals, 0.1);
    stretch.p90Ms = percentile(intervals, 0.9);
    stretch.framesPerSecond = static_cast<double>(times.size()) / seconds;
    stretch.cpuPercent = 100.0 * cpuSeconds / seconds;
    return stretch;
}
