#pragma once

/// The fixed, repeatable drive of the benchmarks: which arrow keys are held
/// at a given simulated time since the drive began. The wheels are turned
/// left for the first half of each four-second cycle and right for the
/// second; in each half the car drives forward for half a second, backward
/// for a second and forward again for half a second. Each half so ends
/// about where and as fast as it began, and neighbouring cars on a grid
/// take seconds, not a second, to meet.
class DrivePattern {
public:
    struct Keys {
        bool up = false;
        bool down = false;
        bool left = false;
        bool right = false;
    };

    /// Length of one cycle of the pattern, simulated seconds.
    static constexpr double cycleSeconds = 4.0;

    /// The keys held at simulated time t (seconds since the drive began).
    static Keys at(double t);
};
