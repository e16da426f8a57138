#pragma once

#include "tools/window-timing/Stretch.h"

#include <string>

struct TimingOptions;

/// One run: the program started on a new X server, its first frame timed,
/// then TAB's taps, standing, driving and steering measured, and the
/// program ended with escape.
struct TimingRun {
    double firstFrameMs = -1;
    Stretch standing;
    Stretch driving;
    double steeringDegreesPerSecond = 0;
    int tapsSeen = 0;
    std::string error; ///< why the run measured nothing; empty if it did

    static TimingRun measure(const TimingOptions& options);
};
