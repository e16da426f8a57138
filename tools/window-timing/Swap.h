#pragma once

#include <string>
#include <vector>

/// One buffer swap of the program as the swap log (SwapLog.cpp) notes it.
struct Swap {
    /// Cars whose steering the swap log notes.
    static constexpr int loggedCars = 2;

    double time;    ///< seconds of CLOCK_MONOTONIC, as monotonicSeconds()
    unsigned width; ///< the drawable's size
    unsigned height;
    int filled;               ///< 1 if the frame reached the window's far corner
    double steer[loggedCars]; ///< each car's front-left wheel, degrees left

    /// The swaps noted so far in the log at path; a line that does not read
    /// as a swap (the last one, half written) is skipped.
    static std::vector<Swap> read(const std::string& path);
};

/// Now, on the clock the swap log's times are read from.
double monotonicSeconds();
