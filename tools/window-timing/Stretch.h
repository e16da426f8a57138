#pragma once

#include <vector>

/// Frames and CPU over one stretch of time.
struct Stretch {
    double intervalMs = 0; ///< median interval between frames
    double p10Ms = 0;
    double p90Ms = 0;
    double framesPerSecond = 0;
    double cpuPercent = 0; ///< of one core

    /// The figures of the frames shown at times (seconds, in order) over a
    /// stretch of the given seconds in which the program used cpuSeconds.
    static Stretch of(const std::vector<double>& times, double seconds, double cpuSeconds);
};
